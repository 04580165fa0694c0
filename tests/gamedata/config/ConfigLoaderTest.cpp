/*
 * Runs the configuration loader against the shipped assets and against deliberately damaged
 * copies, and checks the values loaded and the wording and position of the errors. A damage test
 * makes its own AssetCopy, breaks it through Edit, Write or a direct file operation, loads it, and
 * compares the reported file, line, key and message with what it then reads back from the copy.
 * Position checks depend on Edit's layout, because the line reported is looked up in the rewritten
 * text. The last tests build small config structs in memory and check their price, upgrade and
 * preset arithmetic without touching the disk.
 */
#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "gamedata/config/ConfigLoader.h"
#include "platform/Errors.h"

using namespace kelvane::hypercasual;
namespace fs = std::filesystem;

namespace {

fs::path Assets() { return hc::testing::AssetsDir(); }

// The stream state is not checked: a file that cannot be opened reads as an empty string, which
// Edit's JSON parse then rejects by throwing.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A private copy of the shipped config and levels that a test may break.
class AssetCopy {
public:
    // The process id keeps test processes running at once apart, and the counter keeps copies
    // within one process apart, so two live copies never share a folder. Config and levels must
    // land side by side under the root, since core.json names its levels relative to the folder
    // that holds both.
    AssetCopy() {
        static int counter = 0;
        _root = fs::temp_directory_path() /
                ("hc_config_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(_root);
        fs::copy(Assets() / "config", _root / "config", fs::copy_options::recursive);
        fs::copy(Assets() / "levels", _root / "levels", fs::copy_options::recursive);
    }
    ~AssetCopy() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        // Links are removed without being followed, so a link into the shipped levels leaves its
        // target alone.
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    fs::path Config() const { return _root / "config"; }
    fs::path Path(const std::string& file) const { return _root / file; }

    // Rewrites file (relative to the copy) after edit changes its JSON, one key per line.
    void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& edit) const {
        // Parsing throws on malformed JSON, so a file must be edited before Write breaks its
        // syntax, not after.
        nlohmann::json doc = nlohmann::json::parse(ReadText(Path(file)));
        edit(doc);
        // The indent of 2 puts each key and each array element on a line of its own, which is what
        // lets a reported line number identify one key. The temporary stream closes at the end of
        // the statement, so the text is on disk before a loader opens it.
        std::ofstream(Path(file)) << doc.dump(2);
    }
    // Takes the text as it is, without parsing, so it can plant malformed JSON or create a file
    // the copy did not have.
    void Write(const std::string& file, const std::string& text) const { std::ofstream(Path(file)) << text; }

private:
    fs::path _root;
};

// Besides collecting the errors, this holds the loader to its contract in every test that uses it:
// a set comes back exactly when no error was recorded, so neither a partial set nor a silent
// refusal passes.
std::vector<DataError> LoadErrors(const AssetCopy& copy) {
    std::vector<DataError> errors;
    auto set = TryLoadConfigSet(copy.Config(), errors);
    EXPECT_EQ(set.has_value(), errors.empty());
    return errors;
}

// One way to damage one file, with the first error that file must then give. lineHolds is needed
// where the key's own name is not on the reported line: a missing key is reported at the opening
// brace of the object that lacks it, and an overlarge list entry at the entry's own line.
struct BrokenCase {
    const char* name;
    const char* file;  // relative to the assets folder
    std::function<void(nlohmann::json&)> edit;
    const char* expected;             // "key: message" of the first error reported for file
    const char* lineHolds = nullptr;  // text on the line named; by default the key in quotes
};

}  // namespace

TEST(ConfigSet, ShippedConfigurationAndLevelsLoad) {
    ConfigSet set = LoadConfigSet(Assets() / "config");

    // Each path listed in core.json must give one parsed level.
    ASSERT_EQ(set.levels.size(), set.core.levels.size());
    EXPECT_GE(set.levels.size(), 10u);
    EXPECT_TRUE(set.levels.front().showTutorial);
    for (const auto& level : set.levels)
        EXPECT_GE(static_cast<float>(level.multipliers.size()), std::floor(set.core.maxMult)) << level.source;
    // Preset throws for a quality it has no entry for, so this walks the enum's names to prove
    // that none is left out.
    for (const auto& q : kQualityNames) EXPECT_NO_THROW(set.quality.Preset(q.value)) << q.name;
    EXPECT_FALSE(set.color.schemes.empty());
    EXPECT_FALSE(set.collectionPages.empty());
    EXPECT_NE(set.vibrations.Find(1), nullptr);
    // The lobby sells the hit-point upgrade first and the reward upgrade second.
    ASSERT_EQ(set.upgrades.upgrades.size(), 2u);
    // Code that addresses upgrades by position depends on this order, so swapping the entries in
    // upgrades.json fails here even though the file would still be valid.
    EXPECT_EQ(set.upgrades.upgrades[0].effect, UpgradeEffect::StartHitPoints);
    EXPECT_EQ(set.upgrades.upgrades[1].effect, UpgradeEffect::RewardMultiplier);
}

TEST(ConfigSet, RefusesBrokenFilesNamingFileLineAndKey) {
    using J = nlohmann::json;
    const std::vector<BrokenCase> cases = {
        {"empty level list", "config/core.json", [](J& j) { j["levels"] = J::array(); },
         "levels: the level list is empty: at least one level is required"},
        {"cycling index past the list", "config/core.json", [](J& j) { j["cyclingLevelFrom"] = 60; },
         "cyclingLevelFrom: 60 is no level index (levels holds 60, so 0 to 59)"},
        {"missing value", "config/core.json", [](J& j) { j.erase("baseSpeed"); }, "baseSpeed: is missing", "{"},
        {"wrong type", "config/core.json", [](J& j) { j["tileSize"] = "one"; }, "tileSize: expected a whole number"},
        {"misspelt key", "config/core.json", [](J& j) { j["tileSzie"] = 1; }, "tileSzie: unknown key"},
        {"zero finish push speed", "config/core.json", [](J& j) { j["blockFinishPushSpeed"] = 0; },
         "blockFinishPushSpeed: must be greater than 0"},
        // Past the ceilings that keep the game's sums in range.
        {"reward past the money ceiling", "config/core.json", [](J& j) { j["levelRewards"][2] = 1000000001; },
         "levelRewards[2]: must be at most 1000000000", "1000000001"},
        {"maxMult beyond the tiles' digits", "config/core.json", [](J& j) { j["maxMult"] = 1e10; },
         "maxMult: must be less than 10: the multiplier tiles run from 1 to 9"},
        {"blend shape past 100", "config/core.json", [](J& j) { j["maxBlendShape"] = 1e9; },
         "maxBlendShape: must lie between 0 and 100"},
        {"negative blend shape", "config/core.json", [](J& j) { j["minBlendShape"] = -1; },
         "minBlendShape: must lie between 0 and 100"},
        {"bounce past 10", "config/core.json", [](J& j) { j["maxBounceShape"] = 11; },
         "maxBounceShape: must lie between 0 and 10"},
        {"missing preset", "config/quality.json", [](J& j) { j["qualitySettingsDict"].erase("Ultra"); },
         "qualitySettingsDict: the preset \"Ultra\" is missing"},
        {"unknown enum name", "config/quality.json",
         [](J& j) { j["qualitySettingsDict"]["Low"]["GeneralTargetFps"] = "Fps45"; },
         "qualitySettingsDict.Low.GeneralTargetFps: expected one of \"Fps30\", \"Fps60\""},
        {"score limits out of order", "config/quality.json", [](J& j) { j["scoreLimits"]["highMaxScores"] = 1; },
         "scoreLimits.highMaxScores: must not be below mediumMaxScores"},
        {"score limits missing", "config/quality.json", [](J& j) { j.erase("scoreLimits"); }, "scoreLimits: is missing",
         "{"},
        {"unknown upgrade effect", "config/upgrades.json", [](J& j) { j["upgrades"][1]["effect"] = "Speed"; },
         "upgrades[1].effect: expected one of \"None\", \"StartHitPoints\", \"RewardMultiplier\""},
        {"page without prices", "config/collection.json",
         [](J& j) { j["collectionConfig"][0]["skinPrices"] = J::array(); },
         "collectionConfig[0].skinPrices: is empty: at least one price is required"},
        {"unknown material", "config/color.json", [](J& j) { j["schemes"][1]["floorColor"] = "Nope"; },
         "schemes[1].floorColor: no material \"Nope\" in materials.json"},
        {"bands out of order", "config/color.json", [](J& j) { j["NewCubeColors"][1]["Min"] = 5; },
         "NewCubeColors[1].Min: bands must ascend: Min must be above the previous band's Max (9)"},
        {"no schemes", "config/color.json", [](J& j) { j["schemes"] = J::array(); },
         "schemes: is empty: at least one colour scheme is required"},
        {"required sound missing", "config/sound.json", [](J& j) { j["soundClips"].erase(2); },
         "soundClips: no entry for the sound type ButtonClick"},
        {"volume out of range", "config/sound.json", [](J& j) { j["music"]["volume"] = 1.5; },
         "music.volume: must lie between 0 and 1"},
        {"duplicate vibration id", "config/vibrations.json", [](J& j) { j["Vibrations"][2]["id"] = 1; },
         "Vibrations[2].id: the id 1 is listed twice"},
        {"bad vector", "config/camera.json",
         [](J& j) {
             // Valid JSON with two numbers where three are needed, so the refusal must come from
             // the element count and not from the syntax.
             j["startPosition"] = J::array({1, 2});
         },
         "startPosition: expected three numbers [x, y, z]"},
        {"bad colour", "config/materials.json", [](J& j) { j["materials"]["Food"]["_Color"] = "green"; },
         "materials.Food._Color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"broken level", "levels/03.json", [](J& j) { j["food"] = J::array(); }, "food: 0 entries for 1 'f' tile"},
        {"skin without a look", "config/collection.json",
         [](J& j) { j["collectionConfig"][1]["skinItemConfigs"][2]["preview"] = "skin_nope"; },
         "collectionConfig[1].skinItemConfigs[2].preview: no look \"skin_nope\" in skins.json"},
        {"unknown part shape", "config/skins.json", [](J& j) { j["skins"]["skin_robot"]["parts"][1]["shape"] = "star"; },
         "skins.skin_robot.parts[1].shape: expected one of \"sphere\", \"box\", \"cylinder\", \"cone\", \"torus\""},
        {"part below the feet", "config/skins.json",
         [](J& j) {
             // The first number is the latitude: -95 lies 5 below the lowest value allowed, while
             // the second number stays acceptable.
             j["skins"]["skin_king"]["parts"][0]["at"] = J::array({-95, 0});
         },
         "skins.skin_king.parts[0].at: latitude -95 lies outside -90 (the feet) to 90 (the crown)"},
        {"flat part", "config/skins.json",
         [](J& j) {
             // A single zero between two valid sizes is enough to refuse the part.
             j["skins"]["skin_ocean"]["parts"][0]["size"] = J::array({1, 0, 1});
         },
         "skins.skin_ocean.parts[0].size: every size must be greater than 0"},
        {"bad body colour", "config/skins.json", [](J& j) { j["skins"]["skin_panda"]["body"] = "white"; },
         "skins.skin_panda.body: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps the damage of one case from showing up in the next.
        AssetCopy copy;
        copy.Edit(c.file, c.edit);
        auto errors = LoadErrors(copy);
        // The search goes by file because one fault can be reported in two places: a broken level
        // gives errors under its own name and another at its entry in core.json.
        auto it = std::find_if(errors.begin(), errors.end(), [&](const DataError& e) { return e.file == c.file; });
        ASSERT_NE(it, errors.end()) << FormatErrors(errors);
        EXPECT_EQ(it->key + ": " + it->message, c.expected);
        // The line named holds the offending key (for a list entry, its list).
        std::istringstream text(ReadText(copy.Path(c.file)));
        std::string line;
        // Line numbers count from 1, so reading that many lines leaves the named one in the
        // variable. A line of 0 would leave it empty and fail the check below.
        for (int n = 0; n < it->line; ++n) std::getline(text, line);
        // Keeps what follows the last dot, and the next step cuts any index:
        // "NewCubeColors[1].Min" becomes "Min", and a plain "levels" stays whole. The quotes added
        // there stop a match inside a longer key.
        std::string key =
            it->key.substr(it->key.find_last_of('.') == std::string::npos ? 0 : it->key.find_last_of('.') + 1);
        std::string holds = c.lineHolds ? c.lineHolds : "\"" + key.substr(0, key.find('[')) + "\"";
        EXPECT_NE(line.find(holds), std::string::npos) << "line " << it->line << ": " << line;
    }
}

TEST(ConfigSet, ATopMultiplierBeyondTheTilesRefusesTheLevelsAtTheirLastTile) {
    AssetCopy copy;
    // 7 is below the limit of 10 that core.json is held to, so that file passes on its own and the
    // refusal has to come from comparing the value with each level's tiles.
    copy.Edit("config/core.json", [](nlohmann::json& j) { j["maxMult"] = 7; });
    const auto errors = LoadErrors(copy);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().ToString(),
              "levels/01.json:4:7: grid: 5 multiplier tiles, but maxMult 7 can award multiplier 7: "
              "the tiles must run to '7'");
}

TEST(ConfigSet, ReportsEveryProblemOfEveryFileAtOnce) {
    AssetCopy copy;
    // The value missing on the third line puts the error at the comma: two spaces, 18 characters
    // of quoted key, a colon and a space fill columns 1 to 22, so the comma is column 23. A syntax
    // error ends the reading of that file, so it adds one error only.
    copy.Write("config/camera.json", "{\n  \"followPosDamping\": 5,\n  \"followRotDamping\": ,\n}\n");
    fs::remove(copy.Path("config/upgrades.json"));
    // Two faults in one file show that the loader carries on after the first instead of stopping
    // there.
    copy.Edit("config/core.json", [](nlohmann::json& j) {
        j.erase("tileSize");
        j["rateUsFrequency"] = -1;
    });

    try {
        // LoadConfigSet throws where TryLoadConfigSet fills a list; the exception must carry the
        // complete list.
        LoadConfigSet(copy.Config());
        FAIL() << "expected a refusal";
    } catch (const DataLoadError& e) {
        std::vector<std::string> shown;
        for (const auto& error : e.Errors()) shown.push_back(error.ToString());
        // Two errors from core.json, one from camera.json and one from upgrades.json. This must be
        // an ASSERT, as the checks below index the list.
        ASSERT_EQ(shown.size(), 4u) << e.what();
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(shown[0].rfind("config/core.json:1:1: tileSize: is missing", 0), 0u)
            << shown[0];  // at the object lacking it
        // Only the key and message are fixed here, because the line depends on where the key falls
        // in the rewritten file.
        EXPECT_NE(shown[1].find(": rateUsFrequency: must not be negative"), std::string::npos) << shown[1];
        EXPECT_EQ(shown[2].rfind("config/camera.json:3:23: syntax error", 0), 0u) << shown[2];
        // A file that could not be read has no position, so neither line nor column appears.
        EXPECT_EQ(shown[3], "config/upgrades.json: cannot be read");
    }
}

TEST(ConfigSet, ABadLevelListEntryIsNamedAtItsLineInCoreJson) {
    struct Case {
        const char* name;
        // A std::string, not a C string, because one entry holds a NUL. Its length is given
        // explicitly: 14 characters before the NUL, the NUL itself and 8 after it make 23; without
        // the length the entry would end at "levels/01.json".
        std::string entry;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"climbing out", "../../../etc/passwd",
         "\"../../../etc/passwd\" climbs out with '..': level paths stay inside the assets folder"},
        {"climbing out from inside", "levels/../../config/core.json",
         "\"levels/../../config/core.json\" climbs out with '..': level paths stay inside the assets folder"},
        {"absolute", "/etc/passwd", "\"/etc/passwd\" is absolute: level paths are relative to the assets folder"},
        {"a NUL inside", std::string("levels/01.json\0/../../x", 23),
         "\"levels/01.json\\x00/../../x\" holds a control character"},
        {"empty", "", "\"\" is empty: a path such as \"levels/01.json\" is needed"},
        {"missing file", "levels/nope.json", "\"levels/nope.json\" cannot be read"},
        {"a link leading out", "levels/outside.json",
         "\"levels/outside.json\" resolves outside the assets folder (through a link): level paths stay inside it"},
        {"a broken level", "levels/broken.json",
         "the level \"levels/broken.json\" is refused (its errors are listed with its name)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetCopy copy;
        // The link sits inside the copy and its path text looks ordinary, so only resolving it
        // shows that it leads out to the shipped folder. The target has to be an absolute path,
        // since a relative one would be resolved from the link's own folder.
        fs::create_symlink(Assets() / "levels" / "01.json", copy.Path("levels/outside.json"));
        copy.Write("levels/broken.json", "{}");
        // Replaces the second entry of the list, hence the index 1 in the key searched for below.
        copy.Edit("config/core.json", [&](nlohmann::json& j) { j["levels"][1] = c.entry; });
        const auto errors = LoadErrors(copy);
        auto it = std::find_if(errors.begin(), errors.end(),
                               [](const DataError& e) { return e.file == "config/core.json" && e.key == "levels[1]"; });
        ASSERT_NE(it, errors.end()) << FormatErrors(errors);
        EXPECT_EQ(it->message, c.message);
        // At the entry's own line and column.
        const std::string text = ReadText(copy.Path("config/core.json"));
        // dump gives the entry quoted and escaped just as Edit wrote it; a search for the raw
        // string would miss the one whose NUL is written as an escape.
        const std::size_t at = text.find(nlohmann::json(c.entry).dump());
        ASSERT_NE(at, std::string::npos);
        // The column counts from 1 at the start of the line. List entries are indented by four
        // spaces, so the opening quote is 4 past lineStart and the column is 5.
        const std::size_t lineStart = text.rfind('\n', at) + 1;
        EXPECT_EQ(it->line, 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        EXPECT_EQ(it->column, static_cast<int>(at - lineStart) + 1);
        // A raw NUL in the report would cut it short wherever it is handled as a C string, so the
        // escaped form must be used throughout.
        EXPECT_EQ(FormatErrors(errors).find('\0'), std::string::npos);
    }
}

TEST(ConfigSet, OptionalCoreValuesTakeTheirDefaults) {
    AssetCopy copy;
    copy.Edit("config/core.json", [](nlohmann::json& j) {
        for (const char* key :
             {"continueButtonDelayTime", "tutorialTapCount", "rateUsFrequency", "NotificationsPermissionLevel"})
            j.erase(key);
        // Put back after the erase, so one optional key has a given value that must win while the
        // other three fall to their defaults.
        j["tutorialTapCount"] = 3;
    });
    // An empty preset is accepted and filled with defaults, unlike a preset that is absent, which
    // is refused.
    copy.Edit("config/quality.json",
              [](nlohmann::json& j) { j["qualitySettingsDict"]["Medium"] = nlohmann::json::object(); });
    ConfigSet set = LoadConfigSet(copy.Config());
    EXPECT_FLOAT_EQ(set.core.continueButtonDelayTime, 1.5f);
    EXPECT_EQ(set.core.tutorialTapCount, 3);
    EXPECT_EQ(set.core.rateUsFrequency, 5);
    EXPECT_EQ(set.core.NotificationsPermissionLevel, 1);
    const QualityData& medium = set.quality.Preset(Quality::Medium);
    EXPECT_EQ(medium.GeneralDownsample, GeneralDownsample::Native);
    EXPECT_EQ(medium.GeneralAntiAliasing, AntiAliasing::None);
    EXPECT_EQ(medium.GeneralTargetFps, TargetFps::Fps30);
    EXPECT_TRUE(medium.PostProcessEnabled);
}

TEST(CollectionConfig, PriceStepsAlongTheListAndKeepsTheLast) {
    CollectionConfig page;
    page.skinPrices = {100, 200, 500};
    EXPECT_EQ(page.GetSkinItemPrice(0), 100);
    EXPECT_EQ(page.GetSkinItemPrice(1), 200);
    EXPECT_EQ(page.GetSkinItemPrice(2), 500);
    // Index 7 is past the three prices, so the last one, 500, applies to this and every later
    // item.
    EXPECT_EQ(page.GetSkinItemPrice(7), 500);

    page.skinPrices = {300};
    EXPECT_EQ(page.GetSkinItemPrice(0), 300);
    EXPECT_EQ(page.GetSkinItemPrice(4), 300);

    page.skinPrices.clear();
    // With no prices there is no last one to fall back on, so even item 0 throws.
    EXPECT_THROW(page.GetSkinItemPrice(0), platform::OutOfRangeError);
}

TEST(UpgradesConfig, ValueGrowsByStepPerLevel) {
    UpgradesConfig config;
    config.upgrades = {{1.0f, 0.25f, {10}}};
    EXPECT_FLOAT_EQ(config.GetUpgradedItemValue(0, 0), 1.0f);
    // 1.0 + 4 × 0.25 = 2.0. The level is not capped by the price list here, which has a single
    // entry; the two bonus methods tested below do cap it.
    EXPECT_FLOAT_EQ(config.GetUpgradedItemValue(0, 4), 2.0f);
    // The first argument is the upgrade's index: with one upgrade, both 1 and -1 lie outside the
    // list and throw.
    EXPECT_THROW(config.GetUpgradedItemValue(1, 0), platform::OutOfRangeError);
    EXPECT_THROW(config.GetUpgradedItemValue(-1, 0), platform::OutOfRangeError);
}

TEST(UpgradesConfig, BoughtLevelsGiveHitPointsAndARewardMultiplier) {
    UpgradesConfig config;
    // Positions matter: entry i of a levels list belongs to upgrade i. The number of prices sets
    // the top level, so these three stop at 3, 2 and 1.
    config.upgrades = {{10.0f, 2.5f, {50, 120, 250}, UpgradeEffect::StartHitPoints},
                       {1.0f, 0.1f, {100, 200}, UpgradeEffect::RewardMultiplier},
                       {5.0f, 1.0f, {10}, UpgradeEffect::None}};
    struct Case {
        std::vector<std::int32_t> levels;
        int hitPoints;
        float reward;
    };
    // The hit-point bonus counts only the steps and leaves out the start value of 10: level 9 is
    // held to 3, and 3 × 2.5 = 7.5 rounds to 8. The reward includes its start value: level 7 is
    // held to 2, giving 1.0 + 2 × 0.1 = 1.2.
    const Case cases[] = {
        {{0, 0, 0}, 0, 1.0f},   {{1, 0, 1}, 3, 1.0f},  // 2.5 rounds away from zero; the effect-less upgrade does nothing
        {{2, 2, 0}, 5, 1.2f},   {{9, 7, 0}, 8, 1.2f},  // beyond the top level counts as the top level
        {{-3, -1, 0}, 0, 1.0f},                        // damaged entries count as level 0
        {{3}, 8, 1.0f},                                // a short list: the missing upgrades are at level 0
        {{}, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.levels));
        EXPECT_EQ(config.StartHitPointsBonus(c.levels), c.hitPoints);
        EXPECT_FLOAT_EQ(config.RewardMultiplier(c.levels), c.reward);
    }
    // However many levels are bought, the bonus stays within the hit-point ceiling.
    config.upgrades[0].upgradeStep = 1e12f;
    // Three steps of 1e12 make 3e12, far more than a 32-bit int holds, so the cap has to act
    // before the value is narrowed to a whole number.
    EXPECT_EQ(config.StartHitPointsBonus({3, 0, 0}), 1'000'000'000);
    // Two reward upgrades multiply.
    config.upgrades[2].effect = UpgradeEffect::RewardMultiplier;
    // At level 1 the second upgrade gives 1.0 + 0.1 = 1.1 and the third 5.0 + 1.0 = 6.0, so the
    // product is 6.6.
    EXPECT_FLOAT_EQ(config.RewardMultiplier({0, 1, 1}), 1.1f * 6.0f);
}

TEST(QualityConfig, MissingPresetIsAnError) {
    QualityConfig config;
    // Presets are stored under the quality's name as text. A default-made entry is enough for
    // Preset to succeed: only a missing name throws, whatever the entry's values.
    config.qualitySettingsDict["Low"] = {};
    EXPECT_NO_THROW(config.Preset(Quality::Low));
    EXPECT_THROW(config.Preset(Quality::Ultra), platform::OutOfRangeError);
}
