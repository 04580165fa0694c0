#pragma once
// GameplaySystems: every gameplay system on one scene object, added in one order, by the production
// scene and by the test world alike.
//
//   AddGameplaySystems(object)  adds the systems below to `object`, in this order:
//     SInputHandling, SRayCast, SMovement, SPlayers, SDeath, SCollisions,
//     SLevelState, SFinishCamera, SColorScheme, SPlayerView, SPlayerSkin, SEnemyView, SNeutralView
//
// The order of a fixed step is not this order: it is owned by StepOrder.h. What this order decides
// is who hears a signal first when two systems subscribe to it in the same frame (systems become
// ready, and subscribe, in the order they are added when their contracts are there). Every handler
// here is written so that this order does not change what the player sees; the determinism test
// (tests/tools/levelgen/DeterminismTest.cpp) hashes whole level traces, positions included, and fails if it
// does. A new system goes into the table with the others of its kind.
#include "gameplay/systems/SCollisions.h"
#include "gameplay/systems/SDeath.h"
#include "gameplay/systems/SMovement.h"
#include "gameplay/systems/SPlayers.h"
#include "gameplay/systems/SRayCast.h"
#include "gameplay/systems/input/SInputHandling.h"
#include "gameplay/systems/views/SColorScheme.h"
#include "gameplay/systems/views/SEnemyView.h"
#include "gameplay/systems/views/SFinishCamera.h"
#include "gameplay/systems/views/SLevelState.h"
#include "gameplay/systems/views/SNeutralView.h"
#include "gameplay/systems/views/SPlayerSkin.h"
#include "gameplay/systems/views/SPlayerView.h"

namespace platform {
class GameObject;
}

namespace kelvane::hypercasual {

// The systems added, for tests and tools that call into one directly.
struct GameplaySystems {
    SInputHandling* inputHandling = nullptr;
    SRayCast* rayCast = nullptr;
    SMovement* movement = nullptr;
    SPlayers* players = nullptr;
    SDeath* death = nullptr;
    SCollisions* collisions = nullptr;
    SLevelState* levelState = nullptr;
    SFinishCamera* finishCamera = nullptr;
    SColorScheme* colorScheme = nullptr;
    SPlayerView* playerView = nullptr;
    SPlayerSkin* playerSkin = nullptr;
    SEnemyView* enemyView = nullptr;
    SNeutralView* neutralView = nullptr;
};

GameplaySystems AddGameplaySystems(platform::GameObject* object);

}  // namespace kelvane::hypercasual
