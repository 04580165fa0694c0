/*
 * Both lookups scan their authored list from the front, so an earlier entry hides a later one with
 * the same Id, and a missing key is logged and answered with a fallback colour or an empty sprite.
 */
#include "gameplay/systems/views/ColorsMap.h"

#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

platform::Color ColorsMap::GetColor(std::string_view id, std::optional<platform::Color> defaultColor) const {
    for (const ColorData& entry : _colorsMap)
        if (entry.Id == id) return entry.Color;
    kelvane::utils::KelvaneLog::LogError(std::string("No color with key: ") + std::string(id));
    return defaultColor.value_or(platform::Color::white());
}

std::optional<platform::ui::Sprite> SpritesMap::GetSprite(std::string_view id) const {
    for (const SpriteData& entry : _spritesMap)
        if (entry.Id == id) return entry.Sprite;
    kelvane::utils::KelvaneLog::LogWarningFormat("No sprite with key: {0}", id);
    return std::nullopt;
}

}  // namespace kelvane::hypercasual
