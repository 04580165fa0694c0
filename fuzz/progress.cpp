// Stored progress text -> the repair of the upgrade levels and the skin items. Damaged text is
// repaired with warnings, never refused, so anything thrown is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "managers/data/ProgressJson.h"
#include "fuzz/FuzzTarget.h"

using namespace kelvane::hypercasual;

HC_FUZZ_TARGET(Progress) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::size_t count : {std::size_t{0}, std::size_t{2}, std::size_t{10}}) {
        std::vector<std::string> warnings;
        if (ReadUpgradeLevels(text, count, "upgradeLevels", warnings).size() != count) __builtin_trap();
        if (ReadSkinItems(text, count, "SkinItemsData", warnings).size() != count) __builtin_trap();
    }
    return 0;
}
