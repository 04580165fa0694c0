/*
 * Attaches the gameplay systems to one object and returns them together, so the caller can reach
 * each without searching for it.
 */
#include "gameplay/systems/GameplaySystems.h"

#include "platform/GameObject.h"

namespace kelvane::hypercasual {

// The object must not be null, as it is used without a check.
GameplaySystems AddGameplaySystems(platform::GameObject* object) {
    GameplaySystems s;
    // Systems are added one by one, so while one is being added, those further down are not yet on
    // the object through this call.
    s.inputHandling = object->AddComponent<SInputHandling>();
    s.rayCast = object->AddComponent<SRayCast>();
    s.movement = object->AddComponent<SMovement>();
    s.players = object->AddComponent<SPlayers>();
    s.death = object->AddComponent<SDeath>();
    s.collisions = object->AddComponent<SCollisions>();
    s.levelState = object->AddComponent<SLevelState>();
    s.finishCamera = object->AddComponent<SFinishCamera>();
    s.colorScheme = object->AddComponent<SColorScheme>();
    s.playerView = object->AddComponent<SPlayerView>();
    s.playerSkin = object->AddComponent<SPlayerSkin>();
    s.enemyView = object->AddComponent<SEnemyView>();
    s.neutralView = object->AddComponent<SNeutralView>();
    return s;
}

}  // namespace kelvane::hypercasual
