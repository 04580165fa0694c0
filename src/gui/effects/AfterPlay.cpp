/*
 * Polls a particle system every frame and removes the object once IsAlive turns false. One
 * component destroys it outright; the other offers it to a pool first and destroys it only if that
 * fails.
 */
#include "gui/effects/AfterPlay.h"

#include "platform/GameObject.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/ParticleSystem.h"
#include "util/KelvaneLog.h"

namespace tarnwick::common::modules::ui {

DestroyAfterPlay::DestroyAfterPlay() { UsePhases(platform::kPhaseUpdate); }

void DestroyAfterPlay::Start() { ps = GetComponent<platform::ParticleSystem>(); }

void DestroyAfterPlay::Update() {
    if (auto* system = ps.Get(); system && !system->IsAlive()) platform::GameObject::Destroy(gameObject());
}

}  // namespace tarnwick::common::modules::ui

namespace {
const char* const kSpawnPoolName = "SpawnPool";
}

DespawnAfterPlay::DespawnAfterPlay() { UsePhases(platform::kPhaseUpdate); }

void DespawnAfterPlay::Awake() {
    _spawnPool = platform::PoolManager::Get(kSpawnPoolName);
    ps = GetComponent<platform::ParticleSystem>();
}

void DespawnAfterPlay::Update() {
    auto* system = ps.Get();
    // Without a particle system the object stays, since nothing can report the effect as finished.
    if (!system || system->IsAlive()) return;
    // Looked up again while the reference is empty, so a pool created after Awake is still found.
    if (!_spawnPool) _spawnPool = platform::PoolManager::Get(kSpawnPoolName);
    if (auto* pool = _spawnPool.Get(); pool && pool->Despawn(gameObject())) return;
    kelvane::utils::KelvaneLog::LogWarningFormat("DespawnAfterPlay: {0} cannot go back to {1}; destroyed",
                                                 gameObject()->name(), kSpawnPoolName);
    platform::GameObject::Destroy(gameObject());
}
