#pragma once
// Authored lookup tables from text keys to colours and to pictures.
//   ColorsMap::GetColor(id[, default])  the first entry with that Id (exact comparison); a missing
//                                       key logs the error "No color with key: <id>" and gives the
//                                       default, or white without one. map[id] is GetColor(id).
//   SpritesMap::GetSprite(id)           the first entry with that Id; a missing key logs the warning
//                                       "No sprite with key: <id>" and gives none. map[id] is the same.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene3d/Color.h"
#include "platform/ui/Graphic.h"

namespace kelvane::hypercasual {

struct ColorData {
    std::string Id;
    platform::Color Color;
};

struct SpriteData {
    std::string Id;
    platform::ui::Sprite Sprite;
};

class ColorsMap {
public:
    std::vector<ColorData> _colorsMap;  // authored

    platform::Color GetColor(std::string_view id, std::optional<platform::Color> defaultColor = std::nullopt) const;
    platform::Color operator[](std::string_view id) const { return GetColor(id); }
};

class SpritesMap {
public:
    std::vector<SpriteData> _spritesMap;  // authored

    std::optional<platform::ui::Sprite> GetSprite(std::string_view id) const;
    std::optional<platform::ui::Sprite> operator[](std::string_view id) const { return GetSprite(id); }
};

}  // namespace kelvane::hypercasual
