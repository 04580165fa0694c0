/*
 * Checks how JSON text is refused and how positions in it are found. Most cases hand literal text
 * to JsonDocument::Parse or ParseConfigText and compare the errors, turned into strings, with an
 * exact line, column and key path. ParseErrors collects the whole list for the table of raw texts,
 * while the config test gathers its own list and looks for one error in it. The remaining test
 * goes the other way and asks a parsed document where the value of a decoded key stands.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/config/ConfigLoader.h"
#include "gamedata/config/JsonDocument.h"

using namespace kelvane::hypercasual;

namespace {

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Every error of parsing text as "d.json", one string each.
std::vector<std::string> ParseErrors(const std::string& text) {
    std::vector<DataError> errors;
    auto doc = JsonDocument::Parse(text, "d.json", errors);
    std::vector<std::string> out;
    for (const auto& e : errors) out.push_back(e.ToString());
    // Accepted text gives an empty list, so a null document without an error has to leave a mark;
    // otherwise a silent refusal would pass the cases that expect {}.
    if (!doc && errors.empty()) out.push_back("<refused without an error>");
    return out;
}

const std::string kTooDeep = "nested too deep: at most 64 arrays and objects may enclose one another";

}  // namespace

TEST(JsonDocument, HostileTextIsRefusedAtItsLineColumnAndKey) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    // Columns count from 1 in the raw text. In the case of the 65th level the object is level 1
    // and its first '[' stands in column 8, so the 64th '[' is in column 8 + 63 = 71, with 63
    // steps of [0] before it. The text that is never closed expects the syntax error alone,
    // without the depth error. A duplicate is reported at the second key, under its decoded name.
    const std::vector<Case> cases = {
        {"64 levels of nesting are allowed", "{\"a\": " + Repeat("[", 63) + Repeat("]", 63) + "}", {}},
        {"the 65th is refused at its bracket",
         "{\n  \"a\": " + Repeat("[", 64) + Repeat("]", 64) + "}",
         {"d.json:2:71: a" + Repeat("[0]", 63) + ": " + kTooDeep}},
        {"fifteen thousand deep",
         Repeat("[", 15000) + Repeat("]", 15000),
         {"d.json:1:65: " + Repeat("[0]", 64) + ": " + kTooDeep}},
        {"fifteen thousand deep, never closed",
         Repeat("{\"a\":", 15000),
         {"d.json:1:75000: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"}},
        {"a number beyond double",
         "{\n  \"speed\": 1e309\n}",
         {"d.json:2:12: speed: 1e309 is beyond the range of numbers (about -1.8e308 to 1.8e308)"}},
        {"a negative one in a list",
         "{\"a\": {\"b\": [1, -2e400]}}",
         {"d.json:1:17: a.b[1]: -2e400 is beyond the range of numbers (about -1.8e308 to 1.8e308)"}},
        {"a long one is shortened",
         "[" + Repeat("9", 400) + "]",
         {"d.json:1:2: [0]: 999999999999999999999... is beyond the range of numbers (about -1.8e308 to 1.8e308)"}},
        {"a number too small to hold is zero, not an error", "[1e-400]", {}},
        {"text past a number out of range is not walked",
         "[[214741e3098{\"IsUnlocked\":true}6",
         {"d.json:1:3: [0][0]: 214741e3098 is beyond the range of numbers (about -1.8e308 to 1.8e308)"}},
        {"a duplicate written with an escape",
         "{\"player\": 1,\n \"pl\\u0061yer\": 2}",
         {"d.json:2:2: player: duplicate key (only one is allowed)"}},
        {"a duplicate inside a list's object",
         "[{}, {\"a\": 1, \"\\u0061\": 2}]",
         {"d.json:1:15: [1].a: duplicate key (only one is allowed)"}},
        {"a byte-order mark keeps the lines",
         "\xEF\xBB\xBF{\n  \"a\": 1,\n  \"a\": 2\n}",
         {"d.json:3:3: a: duplicate key (only one is allowed)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseErrors(c.text), c.expected);
    }
}

TEST(JsonDocument, EscapedKeysAreFoundAsDecoded) {
    std::vector<DataError> errors;
    auto doc = JsonDocument::Parse("{\"caf\\u00e9\": [1,\n  2], \"\\ud83d\\ude00\\t\": 3}", "d.json", errors);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(errors.empty());
    SourcePosition second = doc->ValuePosition(JsonDocument::Child("/caf\xC3\xA9", 1));
    EXPECT_EQ(second.line, 2);
    EXPECT_EQ(second.column, 3);
    EXPECT_EQ(doc->ValuePosition("/\xF0\x9F\x98\x80\t").column, 25);
}

TEST(JsonDocument, ConfigFilesRefuseDeepNestingAndNumbersBeyondTheirType) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // one of the errors
    };
    // 1e39 fits a double but not a float, so it is refused by the field's type: that error stands
    // at the key, in column 3. 2e308 does not even fit a double, and its error stands at the
    // number itself, in column 16.
    const std::vector<Case> cases = {
        {"nested deep", "{\"levels\": " + Repeat("[", 20000) + Repeat("]", 20000) + "}",
         "core.json:1:75: levels" + Repeat("[0]", 63) + ": " + kTooDeep},
        {"beyond double", "{\n  \"baseSpeed\": 2e308\n}",
         "core.json:2:16: baseSpeed: 2e308 is beyond the range of numbers (about -1.8e308 to 1.8e308)"},
        {"beyond float", "{\n  \"minScale\": 1e39\n}",
         "core.json:2:3: minScale: is beyond the range of a number here (about -3.4e38 to 3.4e38)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DataError> errors;
        EXPECT_FALSE(ParseConfigText<CoreConfig>(c.text, "core.json", errors));
        std::vector<std::string> shown;
        for (const auto& e : errors) shown.push_back(e.ToString());
        EXPECT_THAT(shown, ::testing::Contains(c.expected));
    }
}
