#pragma once
// BuildLevel: a level copy from a checked level file, in one pass.
//
// The tree (s = tile size; column c of row r, rows from the bottom, sits at (c*s, 0, r*s)):
//   "Level <name>"                 LevelInfo (showTutorial, scoreMultTrans: multiplier i+1 at i)
//     "Tiles"
//       "Tile c,r"                 TileInfo (Floor, Wall, IsBlock, FX_lights on multiplier tiles)
//         "Floor"                  box s x 0.1s x s under the tile, BoxCollider, shown on floor tiles
//         "Wall"                   box s x s x s, BoxCollider on "wall", shown on '#' tiles
//         "FX_lights"              multiplier tiles: the celebration lights, off
//         "MultLabel"              multiplier tiles: TileScoreMultiplier with its "x<digit>" label
//     "FinishLine"                 trigger BoxCollider on "finishLine" across the '=' cells
//     "Player"                     PlayerInfo, PlayerViewInfo, BoxCollider; "Body" (Animator whose run
//                                  clip fires "DoStep" twice a loop, AnimEventsHandler) with
//                                  "Mesh" (SkinnedMeshRenderer "roundedBody", blend shape 1 = fat),
//                                  "HPCanvas" with "HPText"
//     "Enemy <i>", "FinishBlock"   on "enemy": EnemyInfo, EnemyViewInfo, BoxCollider, MeshRenderer,
//                                  "HPCanvas" with "HPText"
//     "Food <i>"                   on "neutral": FoodInfo, FoodViewInfo, BoxCollider, three variants
//                                  ("Variant0".."Variant2"), "HPCanvas" with "HPText"
// The floors, walls and the finish stripe carry ColorSchemeHandleInfo (Floor, Wall, Start for the
// player's tile, Finish for the finish tiles). Everything is built inside one construction scope,
// so no component wakes before the tree is complete.
#include <memory>
#include <string>

#include "gamedata/config/ConfigTypes.h"
#include "gamedata/level/LevelData.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace kelvane::hypercasual {

class LevelInfo;
class MaterialLibrary;
class CConfig;

struct LevelBuildSettings {
    float tileSize = 1.0f;                       // world units
    std::shared_ptr<MaterialLibrary> materials;  // null: plain white materials
    std::shared_ptr<const ColorConfig> color;    // first scheme and hit-point bands; null: none
};

// The settings a level copy takes from the published configuration.
LevelBuildSettings BuildSettingsFrom(const CConfig& config);

// Builds the level under `parent` (null: a root of the scene being built or the active scene) and
// returns the LevelInfo of its root.
LevelInfo* BuildLevel(const LevelData& level, const std::string& name, const LevelBuildSettings& settings,
                      platform::Transform* parent = nullptr);

}  // namespace kelvane::hypercasual
