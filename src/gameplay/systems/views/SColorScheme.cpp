/*
 * Gives a level one of the configured colour schemes and puts the matching materials on its tiles.
 * When CurrentLevel delivers a live level, ApplyScheme settles the index, publishes the scheme on
 * the level and writes the index to the registered handles. Each handle's own subscription then
 * calls ApplyColorByType, which sets the material. The index is kept in the game's
 * LastColorSchemeIndex, so later levels reuse it for as long as it is not negative.
 */
#include "gameplay/systems/views/SColorScheme.h"

#include <string>
#include <vector>

#include "contracts/CConfig.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/systems/views/ViewSupport.h"
#include "platform/Random.h"

namespace kelvane::hypercasual {

namespace {

const std::string& MaterialFor(const ColorScheme& scheme, EColorObj type) {
    switch (type) {
        case EColorObj::Floor: return scheme.floorColor;
        case EColorObj::Wall: return scheme.blockColor;
        case EColorObj::Start: return scheme.startColor;
        case EColorObj::Finish: return scheme.finishColor;
    }
    // Reached only by a value outside the listed kinds, such as a number cast to EColorObj.
    throw platform::OutOfRangeError("ObjType " + std::to_string(static_cast<int>(type)) + " is not a colour object kind");
}

const ColorScheme& SchemeAt(const std::vector<ColorScheme>& schemes, int index) {
    // With 3 schemes, 0 to 2 pass while -1 and 3 throw.
    if (index < 0 || index >= static_cast<int>(schemes.size()))
        throw platform::OutOfRangeError("Colour scheme " + std::to_string(index) + " outside the " +
                                        std::to_string(schemes.size()) + " configured schemes");
    return schemes[static_cast<std::size_t>(index)];
}

}  // namespace

platform::Task<> SColorScheme::OnSystemEnable() {
    auto& common = tarnwick::common::App::Common();
    _game = co_await common.ResolveAsync<CGame>();
    _config = co_await common.ResolveAsync<CConfig>();
    // Subscribed after both awaits, because ApplyScheme throws while the game or the config is
    // missing.
    LifetimeDisposables.Add(_game->CurrentLevel.AsStream()
                                .Where([](const platform::Weak<LevelInfo>& level) { return static_cast<bool>(level); })
                                .Subscribe([this](const platform::Weak<LevelInfo>& level) {
                                    if (LevelInfo* live = level.Get()) views::Guarded(this, [&] { ApplyScheme(live); });
                                }));
}

void SColorScheme::OnInfoRegistered(ColorSchemeHandleInfo* handle) {
    platform::Weak<SColorScheme> self(this);
    platform::Weak<ColorSchemeHandleInfo> weak(handle);
    // The current index at once, then every change; a level has thousands of handles, so this is one
    // plain subscription rather than a stream chain.
    handle->LifetimeDisposables.Add(handle->CurrentSchemeIndex.Subscribe([self, weak](const std::int32_t& index) {
        if (index < 0) return;  // no scheme applied yet
        SColorScheme* system = self.Get();
        ColorSchemeHandleInfo* target = weak.Get();
        if (!system || !target) return;
        views::Guarded(system, [&] { system->ApplyColorByType(target, index); });
    }));
}

void SColorScheme::ApplyScheme(LevelInfo* level) {
    if (!level) throw platform::ArgumentNullError("level");
    if (!_game || !_config) throw platform::InvalidOperationError("SColorScheme is not enabled yet");
    const std::vector<ColorScheme>& schemes = views::ColorOf(*_config).schemes;
    // Checked before anything changes, so an empty list leaves no index behind.
    if (schemes.empty()) throw platform::OutOfRangeError("No colour schemes are configured");

    int chosen = _game->LastColorSchemeIndex.Value();
    if (chosen < 0) {
        // The list size is the upper bound, so this relies on Range leaving that bound out: 3
        // schemes give 0 to 2.
        chosen = platform::Random::Range(0, static_cast<int>(schemes.size()));
        schemeIndex = chosen;
        _game->LastColorSchemeIndex.Set(chosen);
    } else {
        // Called for its range check alone: a remembered index that no longer fits the list throws
        // here, before the level or a handle changes.
        SchemeAt(schemes, chosen);
        schemeIndex = chosen;
    }
    // The level gets a pointer into the configured list, not a copy, so that list must stay in
    // place while the level uses it.
    level->CurrentColorScheme.Set(&schemes[static_cast<std::size_t>(schemeIndex)]);
    for (ColorSchemeHandleInfo* handle : ListOf<ColorSchemeHandleInfo>()) handle->CurrentSchemeIndex.Set(schemeIndex);
}

void SColorScheme::ApplyColorByType(ColorSchemeHandleInfo* handle, int index) {
    if (!handle) throw platform::ArgumentNullError("handle");
    if (!_config) throw platform::InvalidOperationError("SColorScheme is not enabled yet");
    const ColorScheme& scheme = SchemeAt(views::ColorOf(*_config).schemes, index);
    // Resolved before the renderer test, so a wrong object kind throws even for a handle that has
    // nothing to draw.
    const std::string& material = MaterialFor(scheme, handle->ObjType());
    // Shared: every tile of a kind draws with one material.
    if (platform::Renderer* renderer = handle->Renderer())
        renderer->SetSharedMaterial(views::MaterialNamed(*_config, material));
}

}  // namespace kelvane::hypercasual
