#pragma once
// The game's authored configuration: plain records read from assets/config/*.json, whose keys are
// spelled like the fields below. Materials, sprites, clips and templates are referred to by name
// and resolved by the platform. Nothing here changes once loaded.
//
//   CoreConfig          level list, rewards and gameplay tuning        (core.json)
//   CameraConfig        follow damping and start pose                  (camera.json)
//   ColorConfig         hit-point colour bands and level schemes       (color.json)
//   CollectionConfig    one page of the skin collection                (collection.json, "collectionConfig")
//   UpgradesConfig      upgrade items                                  (upgrades.json)
//   QualityConfig       graphics presets and benchmark score limits    (quality.json)
//   SoundConfig         music and one-shot sounds by type              (sound.json)
//   VibrationsConfig    vibration ids                                  (vibrations.json)
//   OfflineBonusConfig  offline earnings                               (offline_bonus.json)
//   MaterialsConfig     the colours behind each material name          (materials.json)
//   SkinLooksConfig     how each skin dresses the character            (skins.json, see SkinLooks.h)
//
// The loader refuses values past the ceilings of gamedata/config/Limits.h (levelRewards, the
// multiplier and blend-shape ranges); docs/levels.md lists them for designers.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include "gamedata/config/QualityTypes.h"

#include <glm/vec3.hpp>

#include "gamedata/config/ObjectReader.h"
#include "gamedata/config/SkinLooks.h"

namespace kelvane::hypercasual {

struct CoreConfig {
    std::int32_t cyclingLevelFrom = 0;       // first level index drawn at random once the list has been played
    std::vector<std::string> levels;         // level files in playing order, relative to the assets folder
    std::vector<std::int32_t> levelRewards;  // base reward per level index; the last repeats
    std::string player;                      // templates (not read by the game)
    std::string enemy;
    std::string food;
    std::string confetti;  // effect templates
    std::string foodEat;
    std::string enemyDie;
    float playerBasePushEnemyDuration = 0;  // seconds
    float playerDeathTimeout = 0;           // seconds
    float minHp = 0;
    float maxHp = 0;
    float minScale = 0;
    float maxScale = 0;
    float minBlendShape = 0;
    float maxBlendShape = 0;
    float minBounceShape = 0;
    float maxBounceShape = 0;
    float camShakeScaleLimit = 0;
    float minMult = 0;
    float maxMult = 0;
    std::int32_t baseSpeed = 0;             // world units per second
    std::int32_t blockPushSpeed = 0;        // world units per second
    std::int32_t blockFinishPushSpeed = 0;  // world units per second
    std::int32_t tileSize = 0;              // world units
    float continueButtonDelayTime = 1.5f;   // seconds
    std::int32_t tutorialTapCount = 1;
    std::int32_t rateUsFrequency = 5;
    std::int32_t NotificationsPermissionLevel = 1;
};

struct CameraConfig {
    float followPosDamping = 0;     // per second
    float followRotDamping = 0;     // per second
    glm::vec3 startPosition{0.0f};  // world units
    glm::vec3 startRotation{0.0f};  // Euler angles, degrees
    glm::vec3 playerFollowOffset{0.0f};
};

struct SkinItemConfig {
    std::string preview;  // sprite name
    std::int32_t weight = 0;
};

struct CollectionConfig {
    std::vector<SkinItemConfig> skinItemConfigs;
    std::vector<std::int32_t> skinPrices;

    // The price of the next random unlock on this page; the last price repeats. An empty price
    // list is an out-of-range error.
    int GetSkinItemPrice(int unlockedSkinItemsNumber) const;
};

struct ColorScheme {
    std::string startColor;  // material names
    std::string finishColor;
    std::string floorColor;
    std::string blockColor;
};

struct MinMaxMat {
    std::int32_t Min = 0;  // inclusive
    std::int32_t Max = 0;  // inclusive
    std::string Mat;       // material name
};

struct ColorConfig {
    std::vector<MinMaxMat> NewCubeColors;  // ascending hit points
    std::vector<ColorScheme> schemes;
};

enum class SoundType : std::int32_t {
    LevelComplete = 0,
    LevelFailed = 1,
    ButtonClick = 2,
    FlipperClick = 3,
    CollisionSound = 4
};
enum class MusicType : std::int32_t { Default = 0 };

inline constexpr EnumName<SoundType> kSoundTypeNames[] = {{"LevelComplete", SoundType::LevelComplete},
                                                          {"LevelFailed", SoundType::LevelFailed},
                                                          {"ButtonClick", SoundType::ButtonClick},
                                                          {"FlipperClick", SoundType::FlipperClick},
                                                          {"CollisionSound", SoundType::CollisionSound}};
inline constexpr EnumName<MusicType> kMusicTypeNames[] = {{"Default", MusicType::Default}};

struct AudioClipSettings {
    std::string clip;     // clip name; empty when missing
    float volume = 1.0f;  // 0..1

    const std::string& Clip() const { return clip; }
    float Volume() const { return volume; }
};

struct SoundClipSettings : AudioClipSettings {
    SoundType type = SoundType::LevelComplete;
    SoundType Type() const { return type; }
};

struct MusicClipSettings : AudioClipSettings {
    MusicType type = MusicType::Default;
    MusicType Type() const { return type; }
};

struct SoundConfig {
    MusicClipSettings music;
    std::vector<SoundClipSettings> soundClips;

    const MusicClipSettings& Music() const { return music; }
    const std::vector<SoundClipSettings>& SoundClips() const { return soundClips; }
};

// What an upgrade does in play.
enum class UpgradeEffect {
    None,
    StartHitPoints,    // the player starts a level with its value above baseValue added
    RewardMultiplier,  // a won level pays its reward times the value
};
inline constexpr EnumName<UpgradeEffect> kUpgradeEffectNames[] = {{"None", UpgradeEffect::None},
                                                                  {"StartHitPoints", UpgradeEffect::StartHitPoints},
                                                                  {"RewardMultiplier", UpgradeEffect::RewardMultiplier}};

struct UpgradeItem {
    float baseValue = 0;
    float upgradeStep = 0;
    std::vector<std::int32_t> upgradePrices;
    UpgradeEffect effect = UpgradeEffect::None;
};

struct UpgradesConfig {
    std::vector<UpgradeItem> upgrades;

    // baseValue + upgradeStep x level of upgrade id; an unknown id is an out-of-range error.
    float GetUpgradedItemValue(int id, int level) const;

    // The effects of the bought levels (`levels` by upgrade id, as stored). A level counts up to
    // the upgrade's number of prices; missing or negative entries count as level 0.
    //   StartHitPointsBonus  sum of each StartHitPoints upgrade's value above its baseValue, rounded
    //   RewardMultiplier     product of each RewardMultiplier upgrade's value; 1 when there is none
    int StartHitPointsBonus(const std::vector<std::int32_t>& levels) const;
    float RewardMultiplier(const std::vector<std::int32_t>& levels) const;
    // The level of upgrade `id` that takes effect.
    int EffectiveLevel(int id, const std::vector<std::int32_t>& levels) const;
};

// The quality records are the graphics library's own (header-only), so the loaded presets go to
// the quality manager as they are.
using ::kelvane::gamegraphics::AntiAliasing;
using ::kelvane::gamegraphics::GeneralDownsample;
using ::kelvane::gamegraphics::Quality;
using ::kelvane::gamegraphics::QualityConfig;
using ::kelvane::gamegraphics::QualityData;
using ::kelvane::gamegraphics::QualityScoreLimits;
using ::kelvane::gamegraphics::TargetFps;

inline constexpr EnumName<Quality> kQualityNames[] = {
    {"Low", Quality::Low}, {"Medium", Quality::Medium}, {"High", Quality::High}, {"Ultra", Quality::Ultra}};
inline constexpr EnumName<GeneralDownsample> kGeneralDownsampleNames[] = {
    {"Native", GeneralDownsample::Native},
    {"Downsample2x2", GeneralDownsample::Downsample2x2},
    {"Downsample4x4", GeneralDownsample::Downsample4x4}};
inline constexpr EnumName<AntiAliasing> kAntiAliasingNames[] = {{"None", AntiAliasing::None},
                                                                {"Multisampling2x", AntiAliasing::Multisampling2x},
                                                                {"Multisampling4x", AntiAliasing::Multisampling4x},
                                                                {"Multisampling8x", AntiAliasing::Multisampling8x}};
inline constexpr EnumName<TargetFps> kTargetFpsNames[] = {{"Fps30", TargetFps::Fps30}, {"Fps60", TargetFps::Fps60}};

// The name of a value as data files and logs spell it ("ButtonClick", "Ultra", "Fps30").
std::string_view NameOf(SoundType value);
std::string_view NameOf(MusicType value);
std::string_view NameOf(Quality value);
std::string_view NameOf(UpgradeEffect value);
std::string_view NameOf(GeneralDownsample value);
std::string_view NameOf(AntiAliasing value);
std::string_view NameOf(TargetFps value);

// The haptics library's pattern kinds.
enum class HapticType : std::int32_t {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    None
};
inline constexpr EnumName<HapticType> kHapticTypeNames[] = {
    {"Selection", HapticType::Selection},     {"Success", HapticType::Success},
    {"Warning", HapticType::Warning},         {"Failure", HapticType::Failure},
    {"LightImpact", HapticType::LightImpact}, {"MediumImpact", HapticType::MediumImpact},
    {"HeavyImpact", HapticType::HeavyImpact}, {"None", HapticType::None}};

struct VibrationInfo {
    std::string description;
    std::int32_t id = 0;
    HapticType type = HapticType::None;
};

struct VibrationsConfig {
    std::vector<VibrationInfo> Vibrations;

    // The entry with this id, or null.
    const VibrationInfo* Find(std::int32_t id) const;
};

struct OfflineBonusConfig {
    float maxWaitDays = 3;
    bool limitMaxBonusAmount = false;
    float maxBonusAmount = 0;
    float secondsForGenerateBonus = 300;
};

// What a material name stands for: its main colour ("_Color") and emission colour
// ("_EmissionColor"), each "#RRGGBB" or "#RRGGBBAA".
struct MaterialConfig {
    std::string color;
    std::string emissionColor = "#000000";
};

struct MaterialsConfig {
    std::map<std::string, MaterialConfig> materials;
};

}  // namespace kelvane::hypercasual
