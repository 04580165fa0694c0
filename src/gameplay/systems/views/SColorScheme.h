#pragma once
// SColorScheme: one colour scheme per level, drawn at random and kept for replays of that level.
// When CGame.CurrentLevel names a level, ApplyScheme takes CGame.LastColorSchemeIndex, or draws a
// new index when it is negative (game flow resets it before each new level), stores it on the level
// (CurrentColorScheme) and hands it to every registered ColorSchemeHandleInfo; each handle then gets
// the scheme's material for its ObjType:
//   Floor -> floorColor, Wall -> blockColor, Start -> startColor, Finish -> finishColor.
// A handle that registers after a scheme was applied starts at -1 and is coloured by the next one.
// With no schemes configured nothing is applied (an OutOfRangeError, logged) and the handles keep
// their authored materials.
#include <cstdint>
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/ColorSchemeInfos.h"
#include "gameplay/infos/LevelInfo.h"

namespace kelvane::hypercasual {

class CConfig;
class CGame;

class SColorScheme final : public tarnwick::common::BaseSystem<ColorSchemeHandleInfo> {
public:
    void ApplyScheme(LevelInfo* level);
    // OutOfRangeError for an ObjType outside 0..3 or an index outside the schemes.
    void ApplyColorByType(ColorSchemeHandleInfo* handle, int index);

    // The scheme chosen last (-1: none yet).
    std::int32_t SchemeIndex() const { return schemeIndex; }

protected:
    platform::Task<> OnSystemEnable() override;
    void OnInfoRegistered(ColorSchemeHandleInfo* handle) override;

private:
    std::shared_ptr<CGame> _game;
    std::shared_ptr<CConfig> _config;
    std::int32_t schemeIndex = -1;
};

}  // namespace kelvane::hypercasual
