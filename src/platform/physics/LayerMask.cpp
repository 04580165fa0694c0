/*
 * Translates between layer names, indices and mask bits through one constant table, scanned
 * linearly in both directions.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/Errors.h"

namespace platform {

namespace {
struct NamedLayer {
    int index;
    std::string_view name;
};
constexpr std::array<NamedLayer, 5> kLayers{{
    {LayerMask::kDefault, "Default"},
    {LayerMask::kWall, "wall"},
    {LayerMask::kEnemy, "enemy"},
    {LayerMask::kNeutral, "neutral"},
    {LayerMask::kFinishLine, "finishLine"},
}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& layer : kLayers)
        if (layer.name == name) return layer.index;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& named : kLayers)
        if (named.index == layer) return std::string(named.name);
    // An index can be in range yet unnamed: 5 has no table entry, so it gives an empty string just
    // as 40 does.
    return {};
}

std::int32_t LayerMask::Bit(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw OutOfRangeError("Layer index " + std::to_string(layer) + " is outside 0.." +
                              std::to_string(kLayerCount - 1));
    // Shifts an unsigned 1 because layer 31 lands on the sign bit, so Bit(31) is a negative mask.
    return static_cast<std::int32_t>(1u << static_cast<unsigned>(layer));
}

// "wall" and "enemy" give 256 | 512 = 768; a repeated name changes nothing, and an empty list
// gives 0, which matches no layer.
std::int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) throw InvalidOperationError("Unknown physics layer \"" + std::string(name) + "\"");
        mask |= static_cast<std::uint32_t>(Bit(layer));
    }
    return static_cast<std::int32_t>(mask);
}

}  // namespace platform
