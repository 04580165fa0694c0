/*
 * Checks the conversion between the stored JSON text and the progress lists. Reading takes the
 * configured count and returns a list of exactly that length whatever the text holds, adding a
 * message to the caller's warnings for each repair. Text that cannot be parsed, or is not an
 * array, gives the default list, whereas a bad entry costs only itself. Writing gives compact text
 * that reads back to equal items when the count matches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managers/data/ProgressJson.h"

using namespace kelvane::hypercasual;

namespace {

struct UpgradeCase {
    std::string text;
    std::vector<std::int32_t> expected;
    std::size_t warnings;
};

// A wrong length costs one warning however many entries are involved: "[4]" lacks two and still
// warns once. Bad entries warn one by one, so "[1,\"2\",-3]" keeps the 1 and warns twice.
// 99999999999 exceeds a 32-bit integer and only that entry becomes 0, but 1e309 makes the whole
// text fail.
TEST(ProgressJson, UpgradeLevelsAreReadAndRepairedToTheConfiguredCount) {
    const UpgradeCase cases[] = {
        {"[0,2,5]", {0, 2, 5}, 0},
        {" [ 1 ,\n 2, 3 ] ", {1, 2, 3}, 0},
        {"[4]", {4, 0, 0}, 1},          // shorter: padded with level 0
        {"[1,2,3,4,5]", {1, 2, 3}, 1},  // longer: cut
        {"not json", {0, 0, 0}, 1},
        {"", {0, 0, 0}, 1},
        {"{\"a\":1}", {0, 0, 0}, 1},     // not an array
        {"[1,\"2\",-3]", {1, 0, 0}, 2},  // wrong type, negative
        {"[1.5,true,null]", {0, 0, 0}, 3},
        {"[99999999999,1,1]", {0, 1, 1}, 1},
        {"[1e309,1,1]", {0, 0, 0}, 1},                                      // beyond double: the whole text is refused
        {std::string(15000, '[') + std::string(15000, ']'), {0, 0, 0}, 1},  // nested past the limit
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        EXPECT_EQ(ReadUpgradeLevels(c.text, 3, "upgradeLevels", warnings), c.expected) << c.text;
        EXPECT_EQ(warnings.size(), c.warnings) << c.text;
        for (const auto& w : warnings) EXPECT_NE(w.find("\"upgradeLevels\""), std::string::npos) << w;
    }
}

struct SkinCase {
    std::string text;
    std::vector<bool> expected;
    std::size_t warnings;
};

// Skin 0 is unlocked by default only when no list can be read or the list is empty; a stored false
// for it is respected. The two deeply nested cases give equal lists and differ in their warnings:
// 20000 levels refuse the whole text, one warning, while 60 levels make one bad entry in a list
// that is also one short, two warnings.
TEST(ProgressJson, SkinItemsAreReadAndRepairedToTheConfiguredCount) {
    const SkinCase cases[] = {
        {R"([{"IsUnlocked":true},{"IsUnlocked":false},{"IsUnlocked":true}])", {true, false, true}, 0},
        {R"([{"IsUnlocked":false,"x":[1]},{"IsUnlocked":true},{"IsUnlocked":false}])", {false, true, false}, 0},
        {R"([{"IsUnlocked":false}])", {false, false, false}, 1},  // shorter: padded, locked
        {R"([])", {true, false, false}, 1},                       // nothing stored: skin 0 is owned
        {R"([{"IsUnlocked":true},{"IsUnlocked":true},{"IsUnlocked":true},{"IsUnlocked":true}])", {true, true, true}, 1},
        {R"([{"IsUnlocked":true},{"IsUnlocked":1},{}])", {true, false, false}, 2},
        {R"([{"IsUnlocked":true},true,"x"])", {true, false, false}, 2},
        {R"({"IsUnlocked":true})", {true, false, false}, 1},
        {"[{\"IsUnlocked\":tru", {true, false, false}, 1},
        {R"([{"IsUnlocked":true},)" + std::string(20000, '[') + std::string(20000, ']') + "]", {true, false, false}, 1},
        {R"([{"IsUnlocked":true},)" + std::string(60, '[') + std::string(60, ']') + "]",
         {true, false, false},
         2},  // deep within the limit: shown shortened
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        auto items = ReadSkinItems(c.text, 3, "SkinItemsData", warnings);
        std::vector<bool> unlocked;
        for (const auto& i : items) unlocked.push_back(i.IsUnlocked);
        EXPECT_EQ(unlocked, c.expected) << c.text;
        EXPECT_EQ(warnings.size(), c.warnings) << c.text;
        // A warning may quote the offending value, so its length is bounded; the 60-level entry
        // alone is 120 characters.
        for (const auto& w : warnings) EXPECT_LT(w.size(), 200u) << w;
    }
}

TEST(ProgressJson, WritingIsCompactAndReadsBack) {
    std::vector<SkinItemData> items{{true}, {false}};
    EXPECT_EQ(WriteSkinItems(items), R"([{"IsUnlocked":true},{"IsUnlocked":false}])");
    EXPECT_EQ(WriteUpgradeLevels({0, 2}), "[0,2]");
    EXPECT_EQ(WriteSkinItems({}), "[]");
    std::vector<std::string> warnings;
    // The count of 2 equals the number of items written, so no padding or cutting takes place and
    // no warning is due.
    EXPECT_EQ(ReadSkinItems(WriteSkinItems(items), 2, "k", warnings), items);
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
