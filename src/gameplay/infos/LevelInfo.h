#pragma once
// LevelInfo: on the root of a level copy. Lists the finish multiplier tiles (element i is the tile of
// multiplier i + 1, the last one farthest along the finish), holds the multiplier won and whether
// the finish line has been crossed (false to true once per level, never back).
#include <cstdint>
#include <vector>

#include "core/Infos.h"
#include "gamedata/config/ConfigTypes.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Transform.h"

namespace kelvane::hypercasual {

class LevelInfo : public tarnwick::common::BaseInfo<LevelInfo> {
public:
    bool showTutorial = false;                                        // authored
    std::vector<platform::Weak<platform::Transform>> scoreMultTrans;  // authored
    platform::ObservableValue<bool> TriggerFinishLine{false};
    // The scheme applied to this level (a record of the published colour configuration); null: none.
    platform::ObservableValue<const ColorScheme*> CurrentColorScheme{nullptr};

    std::int32_t ScoreMultiplier() const { return _scoreMultiplier; }
    void SetScoreMultiplier(std::int32_t multiplier) { _scoreMultiplier = multiplier; }

private:
    std::int32_t _scoreMultiplier = 0;
};

}  // namespace kelvane::hypercasual
