#pragma once
// The engine's random generator. Range rules: an integer range includes its minimum and excludes
// its maximum; a float range includes both ends. InitState(seed) makes every draw repeatable.
#include <cstdint>

namespace platform::Random {

void InitState(std::uint32_t seed);
// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// A float in [0, 1].
float Value();

}  // namespace platform::Random
