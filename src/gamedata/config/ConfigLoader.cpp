/*
 * Turns a directory of JSON config files, plus the level files that core.json lists, into one
 * ConfigSet, or into a list of errors that name file and key. TryLoadConfigSet loads each file
 * through LoadConfigFile and ParseConfigText, which picks the ReadConfig overload for the type;
 * that overload first reads the fields and then checks their ranges. After the single files come
 * the checks between files, and last the levels, which are parsed with rules taken from the core
 * config. All stages append to one shared error vector and go on after a fault, so a single run
 * reports as much as it can. Success is judged by whether that vector has grown, so a check that
 * finds a fault has to add an error to it.
 */
#include "gamedata/config/ConfigLoader.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "gamedata/config/Limits.h"
#include "gamedata/level/LevelParser.h"

namespace kelvane::hypercasual {
namespace {

// One leading '#' is optional and exactly 6 or 8 hex digits must follow: "#1A2B3C" and "1A2B3C80"
// pass, while "#FFF" (3 digits) and an empty text do not.
bool IsHexColour(const std::string& text) {
    std::string_view digits(text);
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() != 6 && digits.size() != 8) return false;
    // The cast matters because std::isxdigit is undefined for negative values, which bytes above
    // 0x7F are where char is signed.
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Like the other scalar checks here, this one is gated by Has(key), so a field the reader does not
// report as present is not judged by its initial value. Zero is refused.
void RequirePositive(ObjectReader& in, std::string_view key, double value) {
    if (in.Has(key) && !(value > 0)) in.Error(key, "must be greater than 0");
}

// Zero passes. Integers and floats both arrive here as double, which holds every 32-bit integer
// exactly.
void RequireNotNegative(ObjectReader& in, std::string_view key, double value) {
    if (in.Has(key) && value < 0) in.Error(key, "must not be negative");
}

// List form: each offending element gets its own error at its own index, so [5, -1, -2] reports
// elements 1 and 2. An empty list passes, and RequireNotEmpty is the check for that case.
void RequireNotNegative(ObjectReader& in, std::string_view key, const std::vector<std::int32_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] < 0)
            in.ErrorAtPointer(JsonDocument::Child(in.PointerOf(key), i), ObjectReader::IndexPath(in.PathOf(key), i),
                              "must not be negative", true);
}

// The limit itself is allowed. As in the list form of RequireNotNegative, each element is reported
// separately.
void RequireAtMost(ObjectReader& in, std::string_view key, const std::vector<std::int32_t>& values, std::int32_t most) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] > most)
            in.ErrorAtPointer(JsonDocument::Child(in.PointerOf(key), i), ObjectReader::IndexPath(in.PathOf(key), i),
                              fmt::format("must be at most {}", most), true);
}

// Both ends are included. The condition is written as a negated "inside" test, so a value that
// compares false with everything, such as NaN, is refused as well.
void RequireWithin(ObjectReader& in, std::string_view key, float value, float least, float most) {
    if (in.Has(key) && !(value >= least && value <= most))
        in.Error(key, fmt::format("must lie between {} and {}", least, most));
}

// The caller passes the result of empty() rather than the container, so one function serves every
// list type; what is the singular noun for the message.
void RequireNotEmpty(ObjectReader& in, std::string_view key, bool empty, std::string_view what) {
    if (in.Has(key) && empty) in.Error(key, fmt::format("is empty: at least one {} is required", what));
}

}  // namespace

// All fields are read before the first check, because several checks compare two fields and need
// both values in place. A failed check only records an error, so the remaining ones still run.
void ReadConfig(ObjectReader& in, CoreConfig& out) {
    in.Read("cyclingLevelFrom", out.cyclingLevelFrom);
    in.Read("levels", out.levels);
    in.Read("levelRewards", out.levelRewards);
    in.Read("player", out.player);
    in.Read("enemy", out.enemy);
    in.Read("food", out.food);
    in.Read("confetti", out.confetti);
    in.Read("foodEat", out.foodEat);
    in.Read("enemyDie", out.enemyDie);
    in.Read("playerBasePushEnemyDuration", out.playerBasePushEnemyDuration);
    in.Read("playerDeathTimeout", out.playerDeathTimeout);
    in.Read("minHp", out.minHp);
    in.Read("maxHp", out.maxHp);
    in.Read("minScale", out.minScale);
    in.Read("maxScale", out.maxScale);
    in.Read("minBlendShape", out.minBlendShape);
    in.Read("maxBlendShape", out.maxBlendShape);
    in.Read("minBounceShape", out.minBounceShape);
    in.Read("maxBounceShape", out.maxBounceShape);
    in.Read("camShakeScaleLimit", out.camShakeScaleLimit);
    in.Read("minMult", out.minMult);
    in.Read("maxMult", out.maxMult);
    in.Read("baseSpeed", out.baseSpeed);
    in.Read("blockPushSpeed", out.blockPushSpeed);
    in.Read("blockFinishPushSpeed", out.blockFinishPushSpeed);
    in.Read("tileSize", out.tileSize);
    in.Read("continueButtonDelayTime", out.continueButtonDelayTime, 1.5f);
    in.Read("tutorialTapCount", out.tutorialTapCount, 1);
    in.Read("rateUsFrequency", out.rateUsFrequency, 5);
    in.Read("NotificationsPermissionLevel", out.NotificationsPermissionLevel, 1);

    if (in.Has("levels") && out.levels.empty())
        in.Error("levels", "the level list is empty: at least one level is required");
    // An empty level list is skipped here: it has its own error above, and levels.size() - 1 in
    // the message would wrap around for an unsigned 0. With 10 levels the indices 0 to 9 pass and
    // 10 is refused.
    if (in.Has("cyclingLevelFrom") && !out.levels.empty() &&
        (out.cyclingLevelFrom < 0 || out.cyclingLevelFrom >= static_cast<std::int32_t>(out.levels.size())))
        in.Error("cyclingLevelFrom", fmt::format("{} is no level index (levels holds {}, so 0 to {})",
                                                 out.cyclingLevelFrom, out.levels.size(), out.levels.size() - 1));
    // Three separate rules for the rewards: the list has an entry, no entry is negative, and none
    // exceeds limits::kMaxMoney.
    RequireNotEmpty(in, "levelRewards", out.levelRewards.empty(), "reward");
    RequireNotNegative(in, "levelRewards", out.levelRewards);
    RequireAtMost(in, "levelRewards", out.levelRewards, limits::kMaxMoney);
    RequireNotNegative(in, "playerBasePushEnemyDuration", out.playerBasePushEnemyDuration);
    RequireNotNegative(in, "playerDeathTimeout", out.playerDeathTimeout);
    RequirePositive(in, "maxHp", out.maxHp);
    // The comparison is strict, so equal values are refused too. It runs only when both keys are
    // present, since otherwise one side would be a value the file did not give.
    if (in.Has("minHp") && in.Has("maxHp") && !(out.minHp < out.maxHp))
        in.Error("minHp", fmt::format("must be less than maxHp ({})", out.maxHp));
    // The multiplier won indexes the multiplier tiles from 1.
    if (in.Has("minMult") && std::floor(out.minMult) < 1) in.Error("minMult", "must be at least 1");
    // The multiplier tiles are the digits 1 to 9.
    for (const auto& [key, value] : {std::pair<const char*, float>{"minMult", out.minMult}, {"maxMult", out.maxMult}})
        if (in.Has(key) && !(value < limits::kMultiplierCeiling))
            in.Error(key, fmt::format("must be less than {}: the multiplier tiles run from 1 to 9",
                                      limits::kMultiplierCeiling));
    // Equal values are allowed and pin the multiplier range to a single value. Together with the
    // checks above, an accepted pair satisfies 1 <= minMult <= maxMult <
    // limits::kMultiplierCeiling.
    if (in.Has("minMult") && in.Has("maxMult") && out.maxMult < out.minMult)
        in.Error("maxMult", fmt::format("must not be less than minMult ({})", out.minMult));
    // Each of the four shape values is held to its own range from 0 to the limit; no order between
    // a minimum and its maximum is demanded.
    RequireWithin(in, "minBlendShape", out.minBlendShape, 0, limits::kMaxBlendShape);
    RequireWithin(in, "maxBlendShape", out.maxBlendShape, 0, limits::kMaxBlendShape);
    RequireWithin(in, "minBounceShape", out.minBounceShape, 0, limits::kMaxBounceShape);
    RequireWithin(in, "maxBounceShape", out.maxBounceShape, 0, limits::kMaxBounceShape);
    RequirePositive(in, "baseSpeed", out.baseSpeed);
    RequirePositive(in, "blockPushSpeed", out.blockPushSpeed);
    RequirePositive(in, "blockFinishPushSpeed", out.blockFinishPushSpeed);
    RequirePositive(in, "tileSize", out.tileSize);
    // A delay of 0 is accepted, as is a rateUsFrequency of 0 below, whereas tutorialTapCount has
    // to be above 0.
    RequireNotNegative(in, "continueButtonDelayTime", out.continueButtonDelayTime);
    RequirePositive(in, "tutorialTapCount", out.tutorialTapCount);
    RequireNotNegative(in, "rateUsFrequency", out.rateUsFrequency);
}

// Only the two damping values are restricted, and 0 is allowed for them; positions, rotations and
// the offset are taken as read.
void ReadConfig(ObjectReader& in, CameraConfig& out) {
    in.Read("followPosDamping", out.followPosDamping);
    in.Read("followRotDamping", out.followRotDamping);
    in.Read("startPosition", out.startPosition);
    in.Read("startRotation", out.startRotation);
    in.Read("playerFollowOffset", out.playerFollowOffset);
    RequireNotNegative(in, "followPosDamping", out.followPosDamping);
    RequireNotNegative(in, "followRotDamping", out.followRotDamping);
}

void ReadConfig(ObjectReader& in, ColorConfig& out) {
    // Bands are checked while they are read, each against itself and against the one before it, so
    // the order in the file is the order that counts.
    in.ReadObjectList("NewCubeColors", [&](ObjectReader& band, std::size_t i) {
        MinMaxMat item;
        band.Read("Min", item.Min);
        band.Read("Max", item.Max);
        band.Read("Mat", item.Mat);
        // Min equal to Max is a legal band that covers one value.
        if (band.Has("Min") && band.Has("Max") && item.Min > item.Max)
            band.Error("Max", fmt::format("must not be less than Min ({})", item.Min));
        // The size test makes sure back() really is the band at index i - 1; had an earlier
        // element not been appended, the comparison would be made with the wrong neighbour.
        // Touching bands are refused: after a band from 1 to 10, a Min of 10 fails and 11 passes.
        // Gaps are not reported.
        if (i > 0 && out.NewCubeColors.size() == i && band.Has("Min") && item.Min <= out.NewCubeColors.back().Max)
            band.Error("Min", fmt::format("bands must ascend: Min must be above the previous band's Max ({})",
                                          out.NewCubeColors.back().Max));
        // The band is appended even after an error, which keeps the vector size in step with the
        // index so that the next band can still be compared.
        out.NewCubeColors.push_back(item);
    });
    in.ReadObjectList("schemes", [&](ObjectReader& scheme, std::size_t) {
        ColorScheme item;
        scheme.Read("startColor", item.startColor);
        scheme.Read("finishColor", item.finishColor);
        scheme.Read("floorColor", item.floorColor);
        scheme.Read("blockColor", item.blockColor);
        out.schemes.push_back(item);
    });
    // Looks at the raw JSON so that this message is given only for a value that is an array; an
    // absent key or another type gets no message about emptiness here.
    if (in.Peek("schemes") && in.Peek("schemes")->is_array() && out.schemes.empty())
        in.Error("schemes", "is empty: at least one colour scheme is required");
}

// The target is the page vector itself, while the file is an object whose "collectionConfig" key
// holds the list. Each page is built in a local item, checked as a whole, and moved in at the end.
void ReadConfig(ObjectReader& in, std::vector<CollectionConfig>& out) {
    in.ReadObjectList("collectionConfig", [&](ObjectReader& page, std::size_t) {
        CollectionConfig item;
        page.ReadObjectList("skinItemConfigs", [&](ObjectReader& skin, std::size_t) {
            SkinItemConfig s;
            skin.Read("preview", s.preview);
            skin.Read("weight", s.weight);
            // A weight of 0 is allowed for a single skin; the page as a whole is checked further
            // down.
            RequireNotNegative(skin, "weight", s.weight);
            item.skinItemConfigs.push_back(s);
        });
        page.Read("skinPrices", item.skinPrices);
        RequireNotEmpty(page, "skinItemConfigs", item.skinItemConfigs.empty(), "skin");
        RequireNotEmpty(page, "skinPrices", item.skinPrices.empty(), "price");
        RequireNotNegative(page, "skinPrices", item.skinPrices);
        bool anyWeight = std::any_of(item.skinItemConfigs.begin(), item.skinItemConfigs.end(),
                                     [](const SkinItemConfig& s) { return s.weight > 0; });
        // At least one weight must be positive: weights of 0, 0, 0 are refused and 0, 3 pass. An
        // empty skin list is left out, as RequireNotEmpty has already reported it.
        if (!item.skinItemConfigs.empty() && !anyWeight)
            page.Error("skinItemConfigs", "no skin has a weight above 0, so none can be unlocked at random");
        out.push_back(std::move(item));
    });
    if (in.Peek("collectionConfig") && in.Peek("collectionConfig")->is_array() && out.empty())
        in.Error("collectionConfig", "is empty: at least one collection page is required");
}

void ReadConfig(ObjectReader& in, UpgradesConfig& out) {
    // No prices are demanded here: an empty upgradePrices list passes the check, because it has no
    // element that could be negative.
    in.ReadObjectList("upgrades", [&](ObjectReader& upgrade, std::size_t) {
        UpgradeItem item;
        upgrade.Read("baseValue", item.baseValue);
        upgrade.Read("upgradeStep", item.upgradeStep);
        upgrade.Read("upgradePrices", item.upgradePrices);
        upgrade.ReadEnum("effect", item.effect, kUpgradeEffectNames);
        RequireNotNegative(upgrade, "upgradePrices", item.upgradePrices);
        out.upgrades.push_back(std::move(item));
    });
}

void ReadConfig(ObjectReader& in, QualityConfig& out) {
    in.ReadObjectMap("qualitySettingsDict", [&](const std::string& name, ObjectReader& preset) {
        // Preset names are matched exactly, including case, against kQualityNames, so "low" is not
        // taken for "Low".
        bool known = std::any_of(std::begin(kQualityNames), std::end(kQualityNames),
                                 [&](const auto& q) { return q.name == name; });
        if (!known) {
            preset.ErrorAtPointer(preset.Pointer(), preset.Path(),
                                  "unknown quality level (use \"Low\", \"Medium\", \"High\" or \"Ultra\")");
            // The contents of an unknown preset are not read, so it yields this one error and does
            // not enter the dictionary.
            return;
        }
        QualityData data;
        preset.ReadEnum("GeneralDownsample", data.GeneralDownsample, kGeneralDownsampleNames,
                        std::optional(GeneralDownsample::Native));
        preset.ReadEnum("GeneralAntiAliasing", data.GeneralAntiAliasing, kAntiAliasingNames,
                        std::optional(AntiAliasing::None));
        preset.ReadEnum("GeneralTargetFps", data.GeneralTargetFps, kTargetFpsNames, std::optional(TargetFps::Fps30));
        preset.Read("PostProcessEnabled", data.PostProcessEnabled, true);
        out.qualitySettingsDict[name] = data;
    });
    in.ReadObject("scoreLimits", [&](ObjectReader& limits) {
        // The three limits form a chain: low is at least 0, medium at least low, high at least
        // medium. Equal neighbours are accepted, so 10, 10, 20 passes and 10, 5, 20 gives an error
        // at mediumMaxScores.
        QualityScoreLimits& bands = out.scoreLimits;
        limits.Read("lowMaxScores", bands.lowMaxScores);
        limits.Read("mediumMaxScores", bands.mediumMaxScores);
        limits.Read("highMaxScores", bands.highMaxScores);
        RequireNotNegative(limits, "lowMaxScores", bands.lowMaxScores);
        if (limits.Has("mediumMaxScores") && bands.mediumMaxScores < bands.lowMaxScores)
            limits.Error("mediumMaxScores", "must not be below lowMaxScores");
        if (limits.Has("highMaxScores") && bands.highMaxScores < bands.mediumMaxScores)
            limits.Error("highMaxScores", "must not be below mediumMaxScores");
    });
    // Completeness is tested on the JSON keys and not on the filled dictionary, so a preset that
    // is present but faulty is not called missing as well.
    const nlohmann::json* presets = in.Peek("qualitySettingsDict");
    if (!presets || !presets->is_object()) return;
    for (const auto& quality : kQualityNames)
        if (!presets->contains(std::string(quality.name)))
            in.Error("qualitySettingsDict", fmt::format("the preset \"{}\" is missing", quality.name));
}

namespace {

// Reads the part that music and sound effects share; each caller then reads its own "type" with
// its own name table. Volumes of exactly 0 and 1 are accepted.
void ReadClip(ObjectReader& in, AudioClipSettings& out) {
    in.ReadOptionalName("clip", out.clip);
    in.Read("volume", out.volume);
    if (in.Has("volume") && (out.volume < 0 || out.volume > 1)) in.Error("volume", "must lie between 0 and 1");
}

}  // namespace

void ReadConfig(ObjectReader& in, SoundConfig& out) {
    in.ReadObject("music", [&](ObjectReader& music) {
        ReadClip(music, out.music);
        music.ReadEnum("type", out.music.type, kMusicTypeNames);
    });
    // One flag per sound type, indexed by the enum's numeric value. This needs the SoundType
    // values to run from 0 up to one less than the size of kSoundTypeNames; a value beyond that
    // would write past the array.
    bool listed[std::size(kSoundTypeNames)] = {};
    in.ReadObjectList("soundClips", [&](ObjectReader& entry, std::size_t) {
        SoundClipSettings item;
        ReadClip(entry, item);
        entry.ReadEnum("type", item.type, kSoundTypeNames);
        // Repeated types are not refused, since the flag is simply set again. An entry without a
        // type marks nothing and so cannot satisfy a required sound.
        if (entry.Has("type")) listed[static_cast<std::size_t>(item.type)] = true;
        out.soundClips.push_back(item);
    });
    // Without the list, each required sound below would be reported too, on top of the actual
    // cause.
    if (!in.Has("soundClips")) return;
    // Played by the win and fail screens and by every button.
    for (SoundType required : {SoundType::LevelComplete, SoundType::LevelFailed, SoundType::ButtonClick})
        if (!listed[static_cast<std::size_t>(required)])
            in.Error("soundClips", fmt::format("no entry for the sound type {}", NameOf(required)));
}

void ReadConfig(ObjectReader& in, VibrationsConfig& out) {
    std::set<std::int32_t> ids;
    in.ReadObjectList("Vibrations", [&](ObjectReader& entry, std::size_t) {
        VibrationInfo item;
        entry.ReadOptionalName("description", item.description);
        entry.Read("id", item.id);
        entry.ReadEnum("type", item.type, kHapticTypeNames);
        // insert().second is false when the id is already in the set, so with ids 3, 7, 3 the
        // error is placed at the third entry. Entries without an id stay out of the set and cannot
        // clash.
        if (entry.Has("id") && !ids.insert(item.id).second)
            entry.Error("id", fmt::format("the id {} is listed twice", item.id));
        out.Vibrations.push_back(item);
    });
    if (!in.Has("Vibrations")) return;
    // 0: screen buttons, 1: the look-ahead's findings, 5: the default of special buttons.
    for (std::int32_t required : {0, 1, 5})
        if (!ids.count(required)) in.Error("Vibrations", fmt::format("no entry for the vibration id {}", required));
}

void ReadConfig(ObjectReader& in, OfflineBonusConfig& out) {
    in.Read("maxWaitDays", out.maxWaitDays, 3.0f);
    in.Read("limitMaxBonusAmount", out.limitMaxBonusAmount, false);
    in.Read("maxBonusAmount", out.maxBonusAmount, 0.0f);
    in.Read("secondsForGenerateBonus", out.secondsForGenerateBonus, 300.0f);
    // Zero is accepted for all three numbers. The sign of maxBonusAmount is checked whether or not
    // limitMaxBonusAmount is switched on.
    RequireNotNegative(in, "maxWaitDays", out.maxWaitDays);
    RequireNotNegative(in, "maxBonusAmount", out.maxBonusAmount);
    RequireNotNegative(in, "secondsForGenerateBonus", out.secondsForGenerateBonus);
}

void ReadConfig(ObjectReader& in, MaterialsConfig& out) {
    in.ReadObjectMap("materials", [&](const std::string& name, ObjectReader& material) {
        MaterialConfig item;
        material.Read("_Color", item.color);
        // The emission colour is optional: when it is absent, the field keeps the initial value
        // from MaterialConfig.
        if (material.Has("_EmissionColor")) material.Read("_EmissionColor", item.emissionColor);
        // Both colours go through one loop, by pointer so the strings are not copied. An empty
        // text is passed over here, unlike in ReadColour, where it is refused.
        for (const auto& [key, value] :
             {std::pair<const char*, const std::string*>{"_Color", &item.color}, {"_EmissionColor", &item.emissionColor}})
            if (material.Has(key) && !value->empty() && !IsHexColour(*value))
                material.Error(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        out.materials[name] = item;
    });
}

namespace {

// An optional key that is absent leaves out untouched, so the caller's default survives. A
// required key goes to Read in either case, and the format check then applies only if the key is
// there.
void ReadColour(ObjectReader& in, std::string_view key, std::string& out, bool required) {
    if (!required && !in.Has(key)) return;
    in.Read(key, out);
    if (in.Has(key) && !IsHexColour(out)) in.Error(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
}

void ReadSkinPart(ObjectReader& in, SkinPart& out) {
    in.ReadEnum("shape", out.shape, kSkinShapeNames);
    ReadColour(in, "color", out.color, true);
    ReadColour(in, "emission", out.emission, false);
    // The pair is read into a temporary list first, so out.at is assigned only when the length and
    // the latitude are both right.
    std::vector<float> at;
    in.Read("at", at);
    if (in.Has("at")) {
        // The length has to be tested before at[0] and at[1] are used. Latitude may be exactly -90
        // or 90, while azimuth has no limit: [95, 0] is refused and [45, 370] is stored as given.
        if (at.size() != 2)
            in.Error("at", "expected [latitude, azimuth] in degrees");
        else if (at[0] < -90 || at[0] > 90)
            in.Error("at", fmt::format("latitude {} lies outside -90 (the feet) to 90 (the crown)", at[0]));
        else
            out.at = {at[0], at[1]};
    }
    in.Read("lift", out.lift, 0.0f);
    in.Read("size", out.size);
    // All three axes must be above 0; one flat axis such as (1, 0, 1) is enough for the error.
    if (in.Has("size") && !(out.size.x > 0 && out.size.y > 0 && out.size.z > 0))
        in.Error("size", "every size must be greater than 0");
    // Offset and rotation are read only when present, otherwise the initial values of SkinPart
    // stay.
    if (in.Has("offset")) in.Read("offset", out.offset);
    if (in.Has("rotation")) in.Read("rotation", out.rotation);
    in.ReadEnum("fit", out.fit, kSkinFitNames, std::optional(SkinPartFit::Surface));
    in.Read("mirror", out.mirror, false);
}

}  // namespace

void ReadConfig(ObjectReader& in, SkinLooksConfig& out) {
    in.ReadObjectMap("skins", [&](const std::string& name, ObjectReader& look) {
        SkinLook item;
        ReadColour(look, "body", item.body, true);
        ReadColour(look, "bodyEmission", item.bodyEmission, false);
        // Without a "face" object nothing inside this callback runs, so the face keeps the initial
        // values of SkinLook and not the fallbacks named in these reads.
        if (look.Has("face"))
            look.ReadObject("face", [&](ObjectReader& face) {
                face.ReadEnum("eyes", item.face.eyes, kSkinEyesNames, std::optional(SkinEyes::Round));
                face.ReadEnum("mouth", item.face.mouth, kSkinMouthNames, std::optional(SkinMouth::Smile));
                ReadColour(face, "eyeColor", item.face.eyeColor, false);
                ReadColour(face, "cheeks", item.face.cheeks, false);
            });
        // A look without "parts" is valid and ends up with whatever list SkinLook starts with.
        if (look.Has("parts"))
            look.ReadObjectList("parts", [&](ObjectReader& part, std::size_t) {
                SkinPart p;
                ReadSkinPart(part, p);
                item.parts.push_back(std::move(p));
            });
        out.skins[name] = std::move(item);
    });
}

// path is what gets opened, while file is only the label that appears in messages. A file that
// cannot be read has no text to point into, so its error carries zeros for the position and an
// empty key.
template <class T>
std::optional<T> LoadConfigFile(const std::filesystem::path& path, std::string file, std::vector<DataError>& errors) {
    auto text = JsonDocument::ReadFile(path);
    if (!text) {
        errors.push_back({std::move(file), 0, 0, "", "cannot be read"});
        return std::nullopt;
    }
    return ParseConfigText<T>(std::move(*text), std::move(file), errors);
}

template <class T>
std::optional<T> ParseConfigText(std::string text, std::string file, std::vector<DataError>& errors) {
    // Remembers the count on entry because the list may already hold errors of other files. With 3
    // on entry, 3 at the end returns the value and 4 returns nothing.
    std::size_t before = errors.size();
    auto doc = JsonDocument::Parse(std::move(text), std::move(file), errors);
    if (!doc) return std::nullopt;
    doc->PointAtKeys();  // every message names its column, the designer's loop shows them as they are
    // Value-initialised, so a field that its ReadConfig leaves alone has a defined content.
    T value{};
    ObjectReader root(*doc, errors);
    if (root.IsObject()) {
        ReadConfig(root, value);
        root.Finish();
    }
    if (errors.size() != before) return std::nullopt;
    return value;
}

// The template bodies live in this source file, so other translation units can link only against
// the types instantiated here. A new config type needs a ReadConfig overload, a line in this block
// and one in the ParseConfigText block below.
template std::optional<CoreConfig> LoadConfigFile<CoreConfig>(const std::filesystem::path&, std::string,
                                                              std::vector<DataError>&);
template std::optional<CameraConfig> LoadConfigFile<CameraConfig>(const std::filesystem::path&, std::string,
                                                                  std::vector<DataError>&);
template std::optional<ColorConfig> LoadConfigFile<ColorConfig>(const std::filesystem::path&, std::string,
                                                                std::vector<DataError>&);
template std::optional<std::vector<CollectionConfig>> LoadConfigFile<std::vector<CollectionConfig>>(
    const std::filesystem::path&, std::string, std::vector<DataError>&);
template std::optional<UpgradesConfig> LoadConfigFile<UpgradesConfig>(const std::filesystem::path&, std::string,
                                                                      std::vector<DataError>&);
template std::optional<QualityConfig> LoadConfigFile<QualityConfig>(const std::filesystem::path&, std::string,
                                                                    std::vector<DataError>&);
template std::optional<SoundConfig> LoadConfigFile<SoundConfig>(const std::filesystem::path&, std::string,
                                                                std::vector<DataError>&);
template std::optional<VibrationsConfig> LoadConfigFile<VibrationsConfig>(const std::filesystem::path&, std::string,
                                                                          std::vector<DataError>&);
template std::optional<OfflineBonusConfig> LoadConfigFile<OfflineBonusConfig>(const std::filesystem::path&, std::string,
                                                                              std::vector<DataError>&);
template std::optional<MaterialsConfig> LoadConfigFile<MaterialsConfig>(const std::filesystem::path&, std::string,
                                                                        std::vector<DataError>&);
template std::optional<SkinLooksConfig> LoadConfigFile<SkinLooksConfig>(const std::filesystem::path&, std::string,
                                                                        std::vector<DataError>&);

// Same list of types as for LoadConfigFile, for callers that already hold the text.
template std::optional<CoreConfig> ParseConfigText<CoreConfig>(std::string, std::string, std::vector<DataError>&);
template std::optional<CameraConfig> ParseConfigText<CameraConfig>(std::string, std::string, std::vector<DataError>&);
template std::optional<ColorConfig> ParseConfigText<ColorConfig>(std::string, std::string, std::vector<DataError>&);
template std::optional<std::vector<CollectionConfig>> ParseConfigText<std::vector<CollectionConfig>>(
    std::string, std::string, std::vector<DataError>&);
template std::optional<UpgradesConfig> ParseConfigText<UpgradesConfig>(std::string, std::string, std::vector<DataError>&);
template std::optional<QualityConfig> ParseConfigText<QualityConfig>(std::string, std::string, std::vector<DataError>&);
template std::optional<SoundConfig> ParseConfigText<SoundConfig>(std::string, std::string, std::vector<DataError>&);
template std::optional<VibrationsConfig> ParseConfigText<VibrationsConfig>(std::string, std::string,
                                                                           std::vector<DataError>&);
template std::optional<OfflineBonusConfig> ParseConfigText<OfflineBonusConfig>(std::string, std::string,
                                                                               std::vector<DataError>&);
template std::optional<MaterialsConfig> ParseConfigText<MaterialsConfig>(std::string, std::string,
                                                                         std::vector<DataError>&);
template std::optional<SkinLooksConfig> ParseConfigText<SkinLooksConfig>(std::string, std::string,
                                                                         std::vector<DataError>&);

namespace {

// Errors about values that only other files can judge, placed at the key in the file that holds it.
class CrossCheck {
public:
    // Parses the file a second time because the config structs keep no positions, and a message
    // needs the document to find line and column.
    CrossCheck(const std::filesystem::path& path, std::string file, std::vector<DataError>& errors) : _errors(errors) {
        std::vector<DataError> ignored;  // the file was read once already; its own errors are known
        _doc = JsonDocument::Load(path, std::move(file), ignored);
        if (_doc) _doc->PointAtKeys();
    }
    // pointer locates the value in the document and key is its readable form, for example
    // "/schemes/0/floorColor" and "schemes[0].floorColor"; both must describe the same place.
    void Error(std::string_view pointer, std::string key, std::string message) {
        if (_doc) _errors.push_back(_doc->ErrorAt(pointer, std::move(key), std::move(message)));
    }

private:
    // Refers to the caller's list, so these errors count towards the size comparison in
    // TryLoadConfigSet. The list must outlive this object.
    std::vector<DataError>& _errors;
    std::optional<JsonDocument> _doc;
};

// The Mat of each band and the four colours of each scheme are names of materials, not hex values,
// and each has to be a key in the materials map.
void CheckMaterials(const ColorConfig& color, const MaterialsConfig& materials, CrossCheck& at) {
    auto check = [&](const std::string& name, const std::string& pointer, const std::string& key) {
        if (!materials.materials.count(name))
            at.Error(pointer, key, fmt::format("no material \"{}\" in materials.json", name));
    };
    for (std::size_t i = 0; i < color.NewCubeColors.size(); ++i)
        check(color.NewCubeColors[i].Mat, fmt::format("/NewCubeColors/{}/Mat", i),
              fmt::format("NewCubeColors[{}].Mat", i));
    for (std::size_t i = 0; i < color.schemes.size(); ++i) {
        const ColorScheme& s = color.schemes[i];
        // The field names serve both as lookup labels and as the last part of the JSON pointer, so
        // they must match the keys read by ReadConfig for ColorConfig.
        for (const auto& [field, name] : {std::pair<const char*, const std::string*>{"startColor", &s.startColor},
                                          {"finishColor", &s.finishColor},
                                          {"floorColor", &s.floorColor},
                                          {"blockColor", &s.blockColor}})
            check(*name, fmt::format("/schemes/{}/{}", i, field), fmt::format("schemes[{}].{}", i, field));
    }
}

// A skin's preview is the key of its look. The check goes one way only: a look that no skin uses
// is not reported.
void CheckSkinLooks(const std::vector<CollectionConfig>& pages, const SkinLooksConfig& looks, CrossCheck& at) {
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (std::size_t i = 0; i < pages[p].skinItemConfigs.size(); ++i) {
            const std::string& name = pages[p].skinItemConfigs[i].preview;
            if (!looks.Find(name))
                at.Error(fmt::format("/collectionConfig/{}/skinItemConfigs/{}/preview", p, i),
                         fmt::format("collectionConfig[{}].skinItemConfigs[{}].preview", p, i),
                         fmt::format("no look \"{}\" in skins.json", name));
        }
}

// An entry of the level list as written, control characters escaped and long ones shortened, so
// a message shows all of it.
std::string Shown(const std::string& entry) {
    std::string out = "\"";
    // The limit of 80 counts bytes of the entry, not of the output, where a control character
    // takes four: a line feed becomes \x0A. An entry of 100 bytes shows its first 80 followed by
    // dots.
    for (std::size_t i = 0; i < entry.size() && i < 80; ++i) {
        // Without the cast, bytes of UTF-8 text above 0x7F would be negative where char is signed,
        // fall below 0x20 and be escaped by mistake.
        const auto c = static_cast<unsigned char>(entry[i]);
        out += c < 0x20 || c == 0x7f ? fmt::format("\\x{:02X}", c) : std::string(1, entry[i]);
    }
    return out + (entry.size() > 80 ? "...\"" : "\"");
}

// Why an entry of the level list does not name a file inside the assets folder, or nothing. Level
// paths are relative to the folder, use '/', and never leave it: no '..', no absolute path, no
// link that resolves outside.
std::optional<std::string> UnsafeLevelPath(const std::string& entry, const std::filesystem::path& assetsRoot) {
    namespace fs = std::filesystem;
    // The returned texts start with a verb because the caller puts the quoted entry in front,
    // giving for instance: "levels\01.json" holds a '\'. The checks on the text come first and
    // need no file system.
    if (entry.empty()) return std::string("is empty: a path such as \"levels/01.json\" is needed");
    if (std::any_of(entry.begin(), entry.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7f;
        }))
        return std::string("holds a control character");
    // A backslash separates folders on Windows but is an ordinary character in names elsewhere, so
    // one entry could mean two different files.
    if (entry.find('\\') != std::string::npos) return std::string("holds a '\\': level paths use '/'");
    const fs::path path(entry);
    // Has to be ruled out before root / path below, since joining with an absolute path discards
    // the left side. On Windows this also covers entries with a drive such as C:.
    if (path.has_root_path()) return std::string("is absolute: level paths are relative to the assets folder");
    // Compares whole path parts, so "levels/a..b.json" passes. "levels/../levels/01.json" is
    // refused even though it would end up inside the folder.
    for (const auto& part : path)
        if (part == "..") return std::string("climbs out with '..': level paths stay inside the assets folder");
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest, so a
    // level file that does not exist is not an error at this point. An empty root stands for the
    // current directory and is replaced by "." to be resolvable.
    const fs::path root = fs::weakly_canonical(assetsRoot.empty() ? fs::path(".") : assetsRoot, ec);
    if (ec) return std::nullopt;
    const fs::path resolved = fs::weakly_canonical(root / path, ec);
    if (ec) return std::nullopt;
    // The entry is inside when all parts of root are matched at the start of resolved. Comparing
    // parts rather than characters matters: for root /a/data, the path /a/data2/x differs at the
    // second name, although its text begins the same way.
    if (std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first != root.end())
        return std::string("resolves outside the assets folder (through a link): level paths stay inside it");
    return std::nullopt;
}

}  // namespace

std::optional<ConfigSet> TryLoadConfigSet(const std::filesystem::path& directory, std::vector<DataError>& errors) {
    std::filesystem::path dir = directory.lexically_normal();
    // A trailing separator leaves an empty file name, which would shift every path derived below.
    // "game/config/" becomes "game/config", so assetsRoot is "game" and messages show names such
    // as "config/core.json".
    if (dir.filename().empty()) dir = dir.parent_path();
    const std::filesystem::path assetsRoot = dir.parent_path();
    const std::string shown = dir.filename().generic_string();
    auto name = [&](const char* file) { return shown.empty() ? std::string(file) : shown + "/" + file; };

    std::size_t before = errors.size();
    ConfigSet set;
    // Deduces the config type from the member it fills. On failure the member keeps its initial
    // state and loading continues, so faults in several files are reported together.
    auto load = [&](auto& out, const char* file) {
        using T = std::decay_t<decltype(out)>;
        if (auto value = LoadConfigFile<T>(dir / file, name(file), errors)) {
            out = std::move(*value);
            return true;
        }
        return false;
    };
    // Only the results that later steps depend on are kept. A failure of the other files still
    // counts, through the errors they add.
    bool coreOk = load(set.core, "core.json");
    load(set.camera, "camera.json");
    bool colorOk = load(set.color, "color.json");
    bool pagesOk = load(set.collectionPages, "collection.json");
    load(set.upgrades, "upgrades.json");
    load(set.quality, "quality.json");
    load(set.sound, "sound.json");
    load(set.vibrations, "vibrations.json");
    load(set.offlineBonus, "offline_bonus.json");
    bool materialsOk = load(set.materials, "materials.json");
    bool skinsOk = load(set.skins, "skins.json");

    // Both files must have loaded: with materials.json refused, the map would be empty and every
    // colour name would be reported as unknown. The collection and skins check below follows the
    // same rule.
    if (colorOk && materialsOk) {
        CrossCheck at(dir / "color.json", name("color.json"), errors);
        CheckMaterials(set.color, set.materials, at);
    }
    if (pagesOk && skinsOk) {
        CrossCheck at(dir / "collection.json", name("collection.json"), errors);
        CheckSkinLooks(set.collectionPages, set.skins, at);
    }
    if (coreOk) {
        // Levels are judged by rules derived from the core config, so they are parsed only when
        // core.json was accepted.
        const LevelRules rules = LevelRules::From(set.core);
        std::optional<CrossCheck> list;  // errors about an entry, at the entry in core.json
        auto entryError = [&](std::size_t i, std::string message) {
            // Created on the first bad entry and then reused, so core.json is not parsed again
            // when all levels are fine.
            if (!list) list.emplace(dir / "core.json", name("core.json"), errors);
            list->Error(fmt::format("/levels/{}", i), fmt::format("levels[{}]", i), std::move(message));
        };
        for (std::size_t i = 0; i < set.core.levels.size(); ++i) {
            const std::string& entry = set.core.levels[i];
            if (auto unsafe = UnsafeLevelPath(entry, assetsRoot)) {
                entryError(i, Shown(entry) + " " + *unsafe);
                // A refused path is not opened at all; the loop goes on with the next entry.
                continue;
            }
            // The entry itself is passed as the file label, which the branch below uses to
            // recognise the level's own error. That branch reads errors.back(), so a failed parse
            // has to leave at least one error behind.
            if (auto level = TryParseLevelFile(assetsRoot / entry, entry, errors, rules)) {
                // Refused levels are left out, but they also add an error and the set is then not
                // returned. In a returned set, levels[i] therefore belongs to core.levels[i].
                set.levels.push_back(std::move(*level));
            } else if (errors.back().file == entry && errors.back().line == 0) {
                errors.pop_back();  // "cannot be read", said at the entry instead
                entryError(i, Shown(entry) + " cannot be read");
            } else {
                // The detailed errors of the level stay in the list; this one adds the place in
                // core.json that refers to it.
                entryError(i, "the level " + Shown(entry) + " is refused (its errors are listed with its name)");
            }
        }
    }
    // Any error added since the start rejects the whole set, so callers do not get a partly filled
    // one.
    if (errors.size() != before) return std::nullopt;
    return set;
}

// Throwing variant for callers without an error list: the collected errors all travel in a single
// DataLoadError.
ConfigSet LoadConfigSet(const std::filesystem::path& directory) {
    std::vector<DataError> errors;
    auto set = TryLoadConfigSet(directory, errors);
    if (!set) throw DataLoadError(std::move(errors));
    return std::move(*set);
}

}  // namespace kelvane::hypercasual
