#pragma once
// The stored text forms of the two progress lists, written compactly:
//   upgrade levels  [0,2]
//   skin items      [{"IsUnlocked":true},{"IsUnlocked":false}]
// Reading checks the text against the configured sizes and repairs what it can, with one warning
// line per problem in `warnings` (never an exception): text that is not JSON or not an array gives
// the defaults; a shorter list is padded with the defaults of the missing slots (level 0, a locked
// skin, skin 0 unlocked), a longer one is cut; an entry of the wrong type (a negative level, a skin
// without a boolean "IsUnlocked") takes the default of its slot. The store key named in each warning is given by the
// caller.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/CData.h"

namespace kelvane::hypercasual {

std::string WriteUpgradeLevels(const std::vector<std::int32_t>& levels);
std::string WriteSkinItems(const std::vector<SkinItemData>& items);

// One level 0 per upgrade.
std::vector<std::int32_t> DefaultUpgradeLevels(std::size_t upgradeCount);
// One locked skin per configured skin, skin 0 unlocked.
std::vector<SkinItemData> DefaultSkinItems(std::size_t skinCount);

std::vector<std::int32_t> ReadUpgradeLevels(std::string_view text, std::size_t upgradeCount, std::string_view key,
                                            std::vector<std::string>& warnings);
std::vector<SkinItemData> ReadSkinItems(std::string_view text, std::size_t skinCount, std::string_view key,
                                        std::vector<std::string>& warnings);

}  // namespace kelvane::hypercasual
