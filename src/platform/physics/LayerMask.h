#pragma once
// Named physics layers. A GameObject's layer() is an index 0..31; a layer mask is an int32 with one
// bit per layer. The layer table is fixed: "Default" (0) and the game's "wall", "enemy", "neutral"
// and "finishLine".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
    static constexpr int kLayerCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kWall = 8;
    static constexpr int kEnemy = 9;
    static constexpr int kNeutral = 10;
    static constexpr int kFinishLine = 11;
    // Every layer.
    static constexpr std::int32_t kEverything = -1;

    // The index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    // The union of the bits of the named layers. An unknown name is a programming error (a mask
    // silently missing a layer would make queries miss it): InvalidOperationError naming it.
    static std::int32_t GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static std::int32_t GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    // The bit of one layer index (0..31); OutOfRangeError otherwise.
    static std::int32_t Bit(int layer);
    static bool Contains(std::int32_t mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (static_cast<std::uint32_t>(mask) >> layer) & 1u;
    }
};

}  // namespace platform
