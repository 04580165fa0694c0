/*
 * Checks that costly scene parts are switched by quality level, and that shader variants are
 * warmed a single time. MakeDependent sets the engine's level, builds an object with a script and
 * a shared heavy object attached, and ticks once so that Start applies the level. Later changes go
 * through the quality manager, whose signal the dependent follows while enabled.
 */
#include <gtest/gtest.h>

#include "core/Container.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/QualityDependent.h"
#include "graphics/QualityManager.h"
#include "graphics/ShadersWarmUp.h"
#include "platform/GameObject.h"

using namespace kelvane::gamegraphics;
using graphics_test::GraphicsTest;
using platform::GameObject;

namespace {

// Has no behaviour; the tests look only at whether it is enabled.
class HeavyScript final : public platform::Component {};

struct QualityDependentTest : GraphicsTest {
    QualityManager* manager = MakeManager();
    GameObject* heavy = GameObject::Create("Heavy");
    QualityDependent* dependent = nullptr;
    HeavyScript* script = nullptr;

    static QualityManager* MakeManager() {
        auto* m = GameObject::Create("QualityManager")->AddComponent<QualityManager>();
        m->SetQualityConfig(graphics_test::TestPresets());
        m->SetBenchmark([] { return 0.0f; });
        return m;
    }
    void MakeDependent(int levelAtStart) {
        // The level has to be in place before the tick below, because Start reads it.
        platform::QualitySettings::SetQualityLevel(levelAtStart);
        auto* object = GameObject::Create("Effect");
        script = object->AddComponent<HeavyScript>();
        dependent = object->AddComponent<QualityDependent>();
        dependent->SetHeavyScript(script);
        dependent->AddHeavyObject(heavy);
        engine.Tick(1.0f / 60);  // Start
    }
};

}  // namespace

TEST_F(QualityDependentTest, HeavyPartsShowFromTheMinimumLevelUp) {
    // Indexed by level, from 0 for Low to 3 for Ultra, so the heavy parts begin at High.
    const bool shown[] = {false, false, true, true};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        MakeDependent(level);
        EXPECT_EQ(dependent->IsHighQuality(), shown[level]);
        EXPECT_EQ(script->enabled(), shown[level]);
        EXPECT_EQ(heavy->activeSelf(), shown[level]);
        // Destroyed at once: the heavy object is shared by all rounds, and an older dependent must
        // not act on it too.
        GameObject::DestroyImmediate(dependent->gameObject());
    }
}

TEST_F(QualityDependentTest, FollowsQualityChangesAndSubscribesOncePerEnable) {
    MakeDependent(3);
    dependent->SetEnabled(false);
    dependent->SetEnabled(true);
    // Switching off and on again must leave one subscription, not add a second.
    EXPECT_EQ(manager->OnQualityChanged().SubscriberCount(), 1u);
    manager->SetQuality(Quality::Medium);
    EXPECT_FALSE(heavy->activeSelf());
    EXPECT_FALSE(script->enabled());
    manager->SetQuality(Quality::High);
    EXPECT_TRUE(heavy->activeSelf());
    GameObject::DestroyImmediate(dependent->gameObject());
    EXPECT_EQ(manager->OnQualityChanged().SubscriberCount(), 0u);
}

TEST_F(GraphicsTest, ShadersAreWarmedOnceAndTheHelperIsPublished) {
    int warmed = 0;
    auto shaders = std::make_shared<ShaderVariantCollection>();
    shaders->shaderCount = 3;
    shaders->variantCount = 12;
    shaders->warmUp = [&] { ++warmed; };
    auto* helper = GameObject::Create("ShadersWarmUp")->AddComponent<MShadersWarmUpHelper>();
    EXPECT_EQ(warmed, 0);  // nothing to warm before the collection is set: set it, enable again
    // The switch off and on is needed because warming is tried on enabling, and the first time
    // there was no collection.
    helper->SetEnabled(false);
    helper->Shaders = shaders;
    helper->SetEnabled(true);
    EXPECT_EQ(warmed, 1);
    EXPECT_TRUE(LoggedContaining("Shaders 3 with variants 12 were warmed. ("));
    auto contract = tarnwick::common::Modules::All().Resolve<CShadersWarmUpHelper>();
    ASSERT_NE(contract, nullptr);
    contract->WarmUp.Fire();
    // Requests through the contract do nothing more once the collection is warm, however often
    // they are fired.
    contract->WarmUp.Fire();
    EXPECT_EQ(warmed, 1);
}
