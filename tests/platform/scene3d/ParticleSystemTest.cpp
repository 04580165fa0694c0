/*
 * Drives particle systems by hand in fixed 0.02 s steps and checks when they emit, stay alive and
 * stop. Burst builds definitions with round numbers, so the expected particle counts and end times
 * follow from simple sums. The last test steps through the engine instead, to cover parents with
 * children and systems that start on activation.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/scene3d/ParticleSystem.h"

using namespace platform;

namespace {
// Equal minimum and maximum lifetimes leave no random spread, so the moment the last particle dies
// can be computed. With playOnAwake off, the system stays idle until a test calls Play.
ParticleSystemDef Burst(float duration, float lifetime, bool looping = false) {
    ParticleSystemDef d;
    d.duration = duration;
    d.looping = looping;
    d.playOnAwake = false;
    d.startLifetimeMin = d.startLifetimeMax = lifetime;
    d.rateOverTime = 10.0f;
    d.bursts = {{0.0f, 5}};
    return d;
}

struct ParticleSystemTest : ::testing::Test {
    Engine engine;
};
}  // namespace

TEST_F(ParticleSystemTest, AliveUntilTheCycleAndTheLastLifetimeHaveRunOut) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>(Burst(1.0f, 0.5f));
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5);                 // the burst at 0 goes out with Play
    // 1.4 s lies between the end of the 1.0 s cycle and 1.5 s, when a particle born at its very
    // end would die.
    for (int i = 0; i < 70; ++i) ps->Simulate(0.02f);  // 1.4 s
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());  // particles from the end of the cycle still live
    EXPECT_TRUE(ps->isPlaying());
    for (int i = 0; i < 6; ++i) ps->Simulate(0.02f);  // 1.52 s
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitsByRateAndBurstsAndRepeatsExactly) {
    auto run = [] {
        Engine engine;
        auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>(Burst(1.0f, 10.0f));
        ps->Play();
        // Lifetimes of 10 s outlast the run, so no particle dies and the final count equals the
        // number emitted.
        for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);  // the whole 1 s cycle
        return ps->particles();
    };
    auto first = run();
    ASSERT_EQ(first.size(), 15u);  // 5 burst + 10 per second
    auto second = run();
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position, second[i].position);
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingUntilStoppedThenParticlesLiveOut) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>(Burst(0.5f, 0.3f, true));
    ps->Play();
    // 200 steps are 4 s, eight full cycles of 0.5 s.
    for (int i = 0; i < 200; ++i) ps->Simulate(0.02f);
    EXPECT_TRUE(ps->isEmitting());
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // 0.4 s, longer than the 0.3 s a particle lives.
    for (int i = 0; i < 20; ++i) ps->Simulate(0.02f);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    // The burst has just gone out and no step follows, so these arguments must remove live
    // particles at once.
    ps->Stop(true, true);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, ChildrenJoinPlayAndAliveAndPlayOnAwakeStartsOnActivation) {
    auto* root = GameObject::Create("fx");
    auto* parent = root->AddComponent<ParticleSystem>(Burst(0.2f, 0.1f));
    auto* child = GameObject::Create("sparks", root->transform())->AddComponent<ParticleSystem>(Burst(1.0f, 1.0f));
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // After 0.5 s the parent is past its 0.2 + 0.1 s, while the child needs up to 2 s.
    engine.RunFor(0.5f, 0.02f);
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive());  // the child still runs

    auto preset = ParticleSystemDef::Preset("confetti");
    EXPECT_TRUE(preset.playOnAwake);
    auto* confetti = GameObject::Create("confetti")->AddComponent<ParticleSystem>(preset);
    EXPECT_TRUE(confetti->isPlaying());
    confetti->gameObject()->SetActive(false);
    EXPECT_FALSE(confetti->IsAlive());
    confetti->gameObject()->SetActive(true);
    EXPECT_TRUE(confetti->isPlaying());
    EXPECT_THROW(ParticleSystemDef::Preset("fireworks"), OutOfRangeError);
}
