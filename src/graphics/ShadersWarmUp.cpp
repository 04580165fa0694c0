/*
 * Prepares a shader collection on enabling and again whenever the contract's WarmUp signal fires;
 * a collection that is already warm makes either request do nothing.
 */
#include "graphics/ShadersWarmUp.h"

#include <chrono>

#include "core/Container.h"
#include "util/KelvaneLog.h"

namespace kelvane::gamegraphics {

void MShadersWarmUpHelper::OnEnable() {
    _contract = CShadersWarmUpHelper::Get(this, "");
    _lifetimeDisposables.Add(_contract->WarmUp.Subscribe([this] { WarmUpShaders(); }));
    // Done before registration, so whoever resolves the contract finds the shaders already
    // prepared.
    WarmUpShaders();
    _lifetimeDisposables.Add(tarnwick::common::Modules::All().Register(_contract));
}

void MShadersWarmUpHelper::OnDisable() { _lifetimeDisposables.Clear(); }

void MShadersWarmUpHelper::WarmUpShaders() {
    // The collection guards itself against a second run, but without this check the log line would
    // be repeated.
    if (!Shaders || Shaders->isWarmedUp()) return;
    const auto start = std::chrono::steady_clock::now();
    Shaders->WarmUp();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    kelvane::utils::KelvaneLog::LogFormat("Shaders {0} with variants {1} were warmed. ({2} ms)", Shaders->shaderCount,
                                          Shaders->variantCount, static_cast<long long>(elapsed));
}

}  // namespace kelvane::gamegraphics
