#pragma once
// Shader warm-up during start-up.
//   ShaderVariantCollection  authored shaders and variants to prepare before the first frame that
//                            needs them; `warmUp` is the renderer's preparation (may be empty).
//   CShadersWarmUpHelper     the contract in Modules::All() (contracts/CShadersWarmUpHelper.h).
//   MShadersWarmUpHelper     warms the collection when enabled, then publishes the contract.
#include <functional>
#include <memory>
#include <string>

#include "contracts/CShadersWarmUpHelper.h"
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace kelvane::gamegraphics {

struct ShaderVariantCollection {
    std::string name;
    int shaderCount = 0;
    int variantCount = 0;
    std::function<void()> warmUp;

    bool isWarmedUp() const { return _warmedUp; }
    // Runs the preparation once.
    void WarmUp() {
        if (_warmedUp) return;
        _warmedUp = true;
        if (warmUp) warmUp();
    }

private:
    bool _warmedUp = false;
};

class MShadersWarmUpHelper final : public platform::Component {
public:
    std::shared_ptr<ShaderVariantCollection> Shaders;  // authored; may be null

    const std::shared_ptr<CShadersWarmUpHelper>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void WarmUpShaders();

    platform::DisposableBag _lifetimeDisposables;
    std::shared_ptr<CShadersWarmUpHelper> _contract;
};

}  // namespace kelvane::gamegraphics
