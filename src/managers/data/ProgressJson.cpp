/*
 * Turns upgrade levels and skin unlock flags into JSON text and back. Both readers take the same
 * path: ParseArray accepts or rejects the whole text, CheckLength reports a size mismatch, and a
 * loop copies the valid entries over a list of defaults. Because that list is created at the
 * configured size, the result has this length whatever the text holds. Problems are appended to
 * the caller's warnings, which are not cleared first.
 */
#include "managers/data/ProgressJson.h"

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "gamedata/config/JsonDocument.h"

namespace kelvane::hypercasual {

namespace {

// Shared by writer and reader so that they agree. With another name here, entries already stored
// would no longer be recognised and would fall back to their defaults.
constexpr const char* kUnlocked = "IsUnlocked";

// Parses `text` as a JSON array; false (with a warning) when it is not one. The data files' parser
// bounds the nesting and the numbers, so a damaged value is repaired like any other.
bool ParseArray(std::string_view text, std::string_view key, nlohmann::json& out, std::vector<std::string>& warnings) {
    std::vector<DataError> errors;
    auto doc = JsonDocument::Parse(std::string(text), std::string(key), errors);
    if (!doc) {
        // Relies on Parse leaving at least one error whenever it returns no document.
        const DataError& error = errors.front();
        // Keeps the warning line short: a key of 41 characters becomes its first 37 plus three
        // dots, 40 in all.
        const std::string where = error.key.size() <= 40 ? error.key : error.key.substr(0, 37) + "...";
        warnings.push_back(fmt::format("\"{}\": stored text is not valid JSON (at {}:{}: {}{}); using the defaults", key,
                                       error.line, error.column, where.empty() ? "" : where + ": ", error.message));
        return false;
    }
    // The caller gets its own value, because the document ends with this function.
    out = doc->Root();
    if (!out.is_array()) {
        warnings.push_back(fmt::format("\"{}\": stored value is not a JSON array; using the defaults", key));
        return false;
    }
    return true;
}

// Only reports the difference; the padding and cutting come from the readers' loops. Equal sizes
// add no warning.
void CheckLength(std::size_t stored, std::size_t configured, std::string_view key, std::string_view padding,
                 std::vector<std::string>& warnings) {
    if (stored < configured)
        warnings.push_back(fmt::format("\"{}\": stored list has {} entries, the configuration {}; padded with {}", key,
                                       stored, configured, padding));
    else if (stored > configured)
        warnings.push_back(fmt::format("\"{}\": stored list has {} entries, the configuration {}; extra entries dropped",
                                       key, stored, configured));
}

// An entry as written, shortened: a damaged store may hold anything.
std::string Shown(const nlohmann::json& entry) {
    // With the replace handler, invalid UTF-8 in a damaged entry is substituted, where the default
    // handler would make dump throw.
    std::string text = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() <= 40 ? text : text.substr(0, 37) + "...";
}

}  // namespace

std::string WriteUpgradeLevels(const std::vector<std::int32_t>& levels) { return nlohmann::json(levels).dump(); }

std::string WriteSkinItems(const std::vector<SkinItemData>& items) {
    // Created explicitly as an array, so an empty list is written as [] and not as null, which
    // ParseArray would reject.
    auto array = nlohmann::json::array();
    // The inner braces form a name and value pair, which makes each element an object with one
    // member.
    for (const auto& item : items) array.push_back({{kUnlocked, item.IsUnlocked}});
    return array.dump();
}

std::vector<std::int32_t> DefaultUpgradeLevels(std::size_t upgradeCount) {
    return std::vector<std::int32_t>(upgradeCount, 0);
}

std::vector<SkinItemData> DefaultSkinItems(std::size_t skinCount) {
    std::vector<SkinItemData> items(skinCount);
    // With no skins configured there is no slot 0 to unlock.
    if (!items.empty()) items[0].IsUnlocked = true;
    return items;
}

std::vector<std::int32_t> ReadUpgradeLevels(std::string_view text, std::size_t upgradeCount, std::string_view key,
                                            std::vector<std::string>& warnings) {
    nlohmann::json array;
    if (!ParseArray(text, key, array, warnings)) return DefaultUpgradeLevels(upgradeCount);
    CheckLength(array.size(), upgradeCount, key, "level 0", warnings);
    auto levels = DefaultUpgradeLevels(upgradeCount);
    // Stops at the shorter of the two lists, so missing slots keep their default and extra entries
    // are not read. Stored [0,2] with three upgrades gives 0, 2, 0.
    for (std::size_t i = 0; i < levels.size() && i < array.size(); ++i) {
        const auto& entry = array[i];
        // The range is checked in 64 bits before the value is narrowed: 2147483648 is refused
        // here, where a direct cast to 32 bits would change it. A value written as 1.0 is not an
        // integer and is refused too.
        const bool isLevel = entry.is_number_integer() && entry.get<std::int64_t>() >= 0 &&
                             entry.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!isLevel) {
            warnings.push_back(fmt::format("\"{}\"[{}]: {} is not an upgrade level; reset to 0", key, i, Shown(entry)));
            continue;
        }
        levels[i] = static_cast<std::int32_t>(entry.get<std::int64_t>());
    }
    return levels;
}

std::vector<SkinItemData> ReadSkinItems(std::string_view text, std::size_t skinCount, std::string_view key,
                                        std::vector<std::string>& warnings) {
    nlohmann::json array;
    if (!ParseArray(text, key, array, warnings)) return DefaultSkinItems(skinCount);
    CheckLength(array.size(), skinCount, key, "locked skins", warnings);
    auto items = DefaultSkinItems(skinCount);
    for (std::size_t i = 0; i < items.size() && i < array.size(); ++i) {
        const auto& entry = array[i];
        const auto member = entry.is_object() ? entry.find(kUnlocked) : entry.end();
        // The order of the tests matters: the member may be dereferenced only once the entry is
        // known to be an object that contains it.
        if (!entry.is_object() || member == entry.end() || !member->is_boolean()) {
            warnings.push_back(fmt::format("\"{}\"[{}]: {} is not a skin item; reset to {}", key, i, Shown(entry),
                                           items[i].IsUnlocked ? "unlocked" : "locked"));
            // The slot keeps its default, which is also what the warning reports: unlocked for
            // slot 0, locked for the others.
            continue;
        }
        items[i].IsUnlocked = member->get<bool>();
    }
    return items;
}

}  // namespace kelvane::hypercasual
