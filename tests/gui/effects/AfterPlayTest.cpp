/*
 * Checks what becomes of an effect's object once its particle system has finished. One component
 * destroys the object, while the other hands it back to the pool it was spawned from, or destroys
 * it with a warning when that is not possible. Each test with a burst lets it run out under the
 * engine and polls for the result, with a limit of one second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/effects/AfterPlay.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/ParticleSystem.h"

using namespace platform;
using tarnwick::common::modules::ui::DestroyAfterPlay;

namespace {

// A burst that is over after about 0.3 s.
ParticleSystemDef ShortBurst() {
    ParticleSystemDef def;
    def.duration = 0.2f;
    def.looping = false;
    // Equal limits fix the lifetime, so a particle born at the very end of the 0.2 s emission is
    // gone by 0.3 s.
    def.startLifetimeMin = def.startLifetimeMax = 0.1f;
    def.rateOverTime = 20;
    return def;
}

struct AfterPlayTest : ::testing::Test {
    Engine engine;
};

TEST_F(AfterPlayTest, AFinishedEffectDestroysItsObject) {
    // A Weak handle turns false when its object is destroyed, so the test can poll it where a raw
    // pointer would dangle.
    Weak<GameObject> effect = GameObject::Create("effect");
    effect->AddComponent<ParticleSystem>(ShortBurst());
    effect->AddComponent<DestroyAfterPlay>();
    engine.RunFor(0.15f);
    EXPECT_TRUE(effect);
    EXPECT_TRUE(engine.RunUntil([&] { return !effect; }, 1.0f));

    // Without a particle system nothing happens.
    Weak<GameObject> bare = GameObject::Create("bare");
    bare->AddComponent<DestroyAfterPlay>();
    engine.RunFor(0.5f);
    EXPECT_TRUE(bare);
}

TEST_F(AfterPlayTest, AFinishedPooledEffectGoesBackToThePool) {
    SpawnPool* pool = SpawnPool::Create("SpawnPool");
    auto templ = Template::Make("burst", [](Transform* parent) {
        GameObject* g = GameObject::Create("burst", parent);
        g->AddComponent<ParticleSystem>(ShortBurst());
        g->AddComponent<DespawnAfterPlay>();
        return g;
    });
    Weak<GameObject> first = pool->Spawn(templ);
    engine.RunFor(0.15f);
    EXPECT_TRUE(pool->IsSpawned(first.Get()));
    EXPECT_TRUE(engine.RunUntil([&] { return !pool->IsSpawned(first.Get()); }, 1.0f));
    // Despawning must leave the object alive but inactive, so that the pool can hand it out again.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->activeSelf());

    // Spawned again, it plays again and returns again.
    GameObject* again = pool->Spawn(templ);
    // The same object comes back, so the component must start over on an object it has already
    // despawned once.
    EXPECT_EQ(again, first.Get());
    engine.RunFor(0.1f);
    EXPECT_TRUE(pool->IsSpawned(again));
    EXPECT_TRUE(engine.RunUntil([&] { return !pool->IsSpawned(first.Get()); }, 1.0f));
}

TEST_F(AfterPlayTest, AnEffectThePoolCannotTakeBackIsDestroyedWithAWarning) {
    std::vector<std::string> warnings;
    auto sub = Debug::LogMessageReceived().Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
    });
    // The pool exists, but the stray object is created outside it and so is not one of its spawned
    // instances.
    SpawnPool::Create("SpawnPool");
    Weak<GameObject> stray = GameObject::Create("stray");
    stray->AddComponent<ParticleSystem>(ShortBurst());
    stray->AddComponent<DespawnAfterPlay>();
    EXPECT_TRUE(engine.RunUntil([&] { return !stray; }, 1.0f));
    // Stops the test here if nothing was logged, because back() on an empty vector is undefined.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("stray cannot go back to SpawnPool"), std::string::npos) << warnings.back();
}

}  // namespace
