#pragma once
// The game's scenes and how it boots.
//
//   LoadContent(options)  reads and checks every authored asset up front (configuration, level
//                         list, connectivity settings), so bad data is reported before anything
//                         starts. `--level FILE` plays that file as the only level, `--levels DIR`
//                         the level files of a folder in name order; with either, a
//                         cyclingLevelFrom outside the new list counts as 0.
//   BuildList(content)    the build list: "Loading" (index 0) and "Production" (index 1).
//   Boot(engine, content) installs the logger, loads the locale tables of the assets folder, sets
//                         the build list and loads the loading scene, whose loading screen then
//                         loads the production scene and waits for the start-up contracts.
//
// The loading scene: a camera-less canvas drawn above everything, with the background, the fill
// bar, the text under it and the LoadingScreen.
// The production scene: the update provider; "Modules" (input, vibrations, quality, shader warm-up,
// connectivity, offline bonus); "Managers" (configuration, storage, collection, sound, rate-us,
// camera); "Game" (MGame, the parent of every level copy); "Systems" (every gameplay system);
// "Main Camera", "Image Effects Camera" (the quality camera, which presents the main camera's
// buffer and converts swipes) and "Directional Light"; "SpawnPool" with the effect templates; the GUI rig
// (static and dynamic canvases, "GuiPool" with the windows, the GUI manager); the input canvas with
// the full-screen input surface.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "gameplay/build/LevelTemplates.h"
#include "managers/config/ConfigLoader.h"
#include "modules/network/NetworkSettings.h"
#include "screens/StoreSettings.h"
#include "platform/Scene.h"

namespace platform {
class Engine;
}

namespace kelvane::hypercasual::scenes {

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kProductionSceneName = "Production";

struct GameOptions {
    std::filesystem::path assetsDir;  // empty: $HC_ASSETS, else ./assets
    std::optional<std::filesystem::path> levelFile;
    std::optional<std::filesystem::path> levelsDir;
};

// Everything the scenes are built from, loaded and checked.
struct GameContent {
    std::filesystem::path assetsDir;
    ConfigSet config;
    // The level list to play instead of the configured one; null: the configured one.
    std::shared_ptr<const LevelTemplateList> levels;
    modules::NetworkSettings network;
    screens::StoreSettings store;  // where the rate-us dialog sends the player
};

// The assets folder: $HC_ASSETS when set, else "assets" in the working folder.
std::filesystem::path DefaultAssetsDir();

// Throws DataLoadError (configuration, level files) or SettingsFileError (network.json,
// store.json) naming
// the file, line and key; InvalidOperationError for a level folder without level files.
std::shared_ptr<const GameContent> LoadContent(const GameOptions& options);

std::vector<platform::SceneDef> BuildList(std::shared_ptr<const GameContent> content);

void BuildLoadingScene(platform::Scene& scene);
void BuildProductionScene(platform::Scene& scene, const GameContent& content);

// See the top of this file. The engine must be current.
void Boot(platform::Engine& engine, std::shared_ptr<const GameContent> content);

}  // namespace kelvane::hypercasual::scenes
