#pragma once
// Removing a particle effect once it has finished playing (emission over, no particle alive):
//   DestroyAfterPlay  destroys its object.
//   DespawnAfterPlay  returns its object to the pool "SpawnPool"; an object that pool cannot take
//                     back (no such pool, or not spawned by it) is destroyed instead, with a warning,
//                     so a finished effect never lingers.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ParticleSystem;
class SpawnPool;
}  // namespace platform

namespace tarnwick::common::modules::ui {

class DestroyAfterPlay : public platform::Component {
public:
    platform::Weak<platform::ParticleSystem> ps;

    DestroyAfterPlay();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace tarnwick::common::modules::ui

class DespawnAfterPlay : public platform::Component {
public:
    platform::Weak<platform::ParticleSystem> ps;

    DespawnAfterPlay();

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Weak<platform::SpawnPool> _spawnPool;
};
