#pragma once
// The ceilings of the whole numbers that authored data and progress hold. They are far above
// anything a level needs and low enough that every sum and product the game forms of them stays in
// range: a level or configuration value past one is refused when the file is read; the counts
// that keep growing in play (the player's hit points after meals, money after rewards, the level
// number) stop at theirs. docs/levels.md and the configuration notes list them for designers.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace kelvane::hypercasual::limits {

// Hit points: the player's, the block's, each food's and enemy's, and a hit-point upgrade's bonus;
// in play the player's hit points stop here however much it eats. Twice this still fits an
// int32 and a float counts up to it in whole steps of at most 64.
inline constexpr std::int32_t kMaxHitPoints = 1'000'000'000;

// Money: the purse stops here; every price and every levelRewards entry is at most this.
inline constexpr std::int32_t kMaxMoney = 1'000'000'000;

// Levels completed (CurrentLevelNumber): shown plus one, so it stops one short of int32's end.
inline constexpr std::int32_t kMaxLevelNumber = 2'147'483'646;

// Grid cells: the longest row times the number of rows.
inline constexpr std::int64_t kMaxGridCells = 1'000'000;

// The multiplier tiles are the digits '1' to '9', so the finish can award at most x9: maxMult
// (and minMult) must stay below 10.
inline constexpr float kMultiplierCeiling = 10.0f;

// Blend-shape weights run from 0 to 100; the bounce overshoots them by a factor of at most 10.
inline constexpr float kMaxBlendShape = 100.0f;
inline constexpr float kMaxBounceShape = 10.0f;

// a + b kept within int32, a gain stopping at `ceiling`: for hit points, money and levels. A value
// already above the ceiling (kept by an older build) is not lowered by a gain, only not raised.
constexpr std::int32_t AddUpTo(std::int32_t a, std::int32_t b, std::int32_t ceiling) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    const std::int64_t top = b > 0 ? std::max<std::int64_t>(ceiling, a) : std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), top));
}

}  // namespace kelvane::hypercasual::limits
