/*
 * Every draw advances one shared generator, so a sequence repeats only when the seed and the order
 * of draws both match.
 */
#include "platform/Random.h"

#include <random>

namespace platform::Random {
namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}
}  // namespace

void InitState(std::uint32_t seed) { Generator().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both bounds, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Uniform over the closed interval: draw in [0, 1] with both ends reachable.
    const std::mt19937::result_type bits = Generator()();
    // Zero bits give exactly 0 and the generator's maximum gives exactly 1.
    double t = static_cast<double>(bits) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace platform::Random
