#pragma once
// The game's scenes and how it boots.
//
//   LoadContent(options)  reads and checks every authored asset up front (configuration, level
//                         list, connectivity settings), so bad data is reported before anything
//                         starts. `--level FILE` plays that file as the only level, `--levels DIR`
//                         the level files of a folder in name order; with either, a
//                         cyclingLevelFrom outside the new list counts as 0.
//   BuildList(content)    the build list: "Loading" (index 0) and "Production" (index 1).
//   ReloadContent(content, play)  the designer's loop: publishes freshly loaded content through the
//                         running configuration manager and makes the level being played afresh
//                         from it (CGame.ReloadLevel).
//   Boot(engine, content) installs the logger, loads the locale tables of the assets folder, sets
//                         the build list and loads the loading scene, whose loading screen then
//                         loads the production scene and waits for the start-up contracts.
//
// The loading scene: a camera-less canvas drawn above everything, with the background, the fill
// bar, the text under it and the LoadingScreen.
// The production scene: the update provider; "Modules" (input, vibrations, quality, shader warm-up,
// connectivity, offline bonus); "Managers" (configuration, storage, collection, sound, rate-us,
// camera, in GameContent::managerOrder); "Game" (MGame, the parent of every level copy); "Systems"
// (every gameplay system); "Main Camera", "Image Effects Camera" (the quality camera, which
// presents the main camera's buffer and converts swipes) and "Directional Light"; "SkinPreviews"
// (the pictures of the skins for the collection, on a stage only its own camera draws);
// "SpawnPool" with the effect templates; the GUI rig
// (static and dynamic canvases, "GuiPool" with the windows, the GUI manager); the input canvas with
// the full-screen input surface.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "gamedata/config/ConfigLoader.h"
#include "gameplay/build/LevelTemplates.h"
#include "modules/network/NetworkSettings.h"
#include "platform/Scene.h"
#include "screens/StoreSettings.h"

namespace platform {
class Camera;
class Engine;
class GameObject;
}  // namespace platform

namespace kelvane::hypercasual::scenes {

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kProductionSceneName = "Production";

struct GameOptions {
    std::filesystem::path assetsDir;  // empty: $HC_ASSETS, else ./assets
    std::optional<std::filesystem::path> levelFile;
    std::optional<std::filesystem::path> levelsDir;
};

// The game's managers on the production scene's "Managers" object.
enum class ManagerKind { Config, Data, Collection, Sound, RateUs, Camera };

// Everything the scenes are built from, loaded and checked.
struct GameContent {
    std::filesystem::path assetsDir;
    ConfigSet config;
    // The level list to play instead of the configured one; null: the configured one.
    std::shared_ptr<const LevelTemplateList> levels;
    modules::NetworkSettings network;
    screens::StoreSettings store;  // where the rate-us dialog sends the player
    // The order in which the managers are added (and so enabled). Each one waits for the contracts
    // it needs, so start-up works in any order; this is the authored one.
    std::vector<ManagerKind> managerOrder{ManagerKind::Config, ManagerKind::Data,   ManagerKind::Collection,
                                          ManagerKind::Sound,  ManagerKind::RateUs, ManagerKind::Camera};
};

// The assets folder: $HC_ASSETS when set, else "assets" in the working folder.
std::filesystem::path DefaultAssetsDir();

// Throws DataLoadError (configuration, level files) or SettingsFileError (network.json,
// store.json) naming
// the file, line and key; InvalidOperationError for a level folder without level files.
std::shared_ptr<const GameContent> LoadContent(const GameOptions& options);

// The same content playing `levels` instead of its list (cyclingLevelFrom clamped as for --level).
std::shared_ptr<const GameContent> WithLevels(const GameContent& content,
                                              std::shared_ptr<const LevelTemplateList> levels);

// See the top of this file. False (and nothing changed) until the game flow has shown its first
// lobby, which CanReloadContent() tells beforehand.
bool ReloadContent(const GameContent& content, bool play);
bool CanReloadContent();

std::vector<platform::SceneDef> BuildList(const std::shared_ptr<const GameContent>& content);

void BuildLoadingScene(platform::Scene& scene);
void BuildProductionScene(platform::Scene& scene, const GameContent& content);

// The parts of the production scene that tests and benchmarks build the game from, so that they
// play what ships (the systems themselves: gameplay/systems/GameplaySystems.h).
// "Managers" with the managers of content.managerOrder (enabled in that order when the scene's
// construction closes); the camera manager drives `mainCamera` and measures swipes on
// `screenCamera`.
platform::GameObject* AddManagers(const GameContent& content, platform::Camera* mainCamera,
                                  platform::Camera* screenCamera);

// See the top of this file. The engine must be current.
void Boot(platform::Engine& engine, const std::shared_ptr<const GameContent>& content);

}  // namespace kelvane::hypercasual::scenes
