/*
 * Checks the helpers around scene objects: timers bound to a component, placing and walking
 * children, reaching animation clips by position, and a base class that caches an object's parts.
 * An engine is created first in each fixture or test, and the objects are built after it. Time
 * moves only when a test calls Tick or RunFor, so timer calls can be counted exactly and a pending
 * destruction can be carried out at a chosen moment.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/RectTransform.h"
#include "util/sceneobjects/AnimationExtensions.h"
#include "util/sceneobjects/BaseSceneObject.h"
#include "util/sceneobjects/BehaviourExtensions.h"
#include "util/sceneobjects/SceneObjectExtensions.h"

namespace {

using namespace kelvane::utils;
using platform::GameObject;

class Ticker : public platform::Component {};

// The members depend on their order: the engine comes first, then the object, then the component
// added to it.
struct TimerTest : ::testing::Test {
    platform::Engine engine;
    GameObject* object = GameObject::Create("Owner");
    Ticker* owner = object->AddComponent<Ticker>();
    int calls = 0;
};

TEST_F(TimerTest, ARealTimeTimerFiresOnceEvenWhenGameTimeStands) {
    // With game time stopped, only the real-time clock can bring the timer to its end.
    engine.time().timeScale = 0;
    // The two flags are repeat, here false, and real time, here true.
    auto timer = BehaviourExtensions::StartBehaviourTimer(owner, 2.0f, false, true, [this] { ++calls; });
    ASSERT_NE(timer, nullptr);
    engine.RunFor(1.9f, 0.05f);
    EXPECT_EQ(calls, 0);
    // Brings the total to 2.1 s, just past the 2 s delay; the 3 s run after it shows that the
    // timer does not repeat.
    engine.RunFor(0.2f, 0.05f);
    EXPECT_EQ(calls, 1);
    engine.RunFor(3.0f, 0.05f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, ARepeatingTimerFiresEverySecondUntilStopped) {
    auto timer = BehaviourExtensions::StartBehaviourTimer(owner, 1.0f, true, [this] { ++calls; });
    // Runs slightly past 3 s so that rounding in the summed 0.05 s steps cannot hold back the
    // third call.
    engine.RunFor(3.05f, 0.05f);
    EXPECT_EQ(calls, 3);
    // Stopping also sets the caller's handle to null, so it cannot be mistaken for a running
    // timer.
    BehaviourExtensions::StopBehaviourTimer(owner, timer);
    EXPECT_EQ(timer, nullptr);
    engine.RunFor(3.0f, 0.05f);
    EXPECT_EQ(calls, 3);
}

TEST_F(TimerTest, ARepeatingTimerStopsWithItsObject) {
    BehaviourExtensions::StartBehaviourTimer(owner, 1.0f, true, [this] { ++calls; });
    engine.RunFor(1.05f, 0.05f);
    // Switching the object off ends the timer for good: after it is switched on again, three more
    // seconds add no call to the first one.
    object->SetActive(false);
    object->SetActive(true);
    engine.RunFor(3.0f, 0.05f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, NoTimerForAMissingOrInactiveComponent) {
    // A null owner yields a null timer and no exception, and so does an inactive one below.
    EXPECT_EQ(BehaviourExtensions::StartBehaviourTimer(nullptr, 1.0f, [] {}), nullptr);
    object->SetActive(false);
    EXPECT_EQ(BehaviourExtensions::StartBehaviourTimer(owner, 1.0f, [] {}), nullptr);
}

TEST_F(TimerTest, AZeroDelayRepeatingRealTimeTimerWaitsAFrameBetweenCalls) {
    BehaviourExtensions::StartBehaviourTimer(owner, 0.0f, true, true, [this] { ++calls; });
    // Two frames give two calls. Without a wait for the next frame, a repeating timer with no
    // delay would never leave its loop.
    engine.Tick(0.016f);
    engine.Tick(0.016f);
    EXPECT_EQ(calls, 2);
}

struct ChildrenTest : ::testing::Test {
    platform::Engine engine;
    GameObject* parent = GameObject::Create<platform::ui::RectTransform>("Parent");
    // The template is inactive, scaled by 3 and offset from its anchors, so that a copy shows
    // which of these values are reset and which are kept.
    platform::TemplatePtr card = platform::Template::Make("Card", [](platform::Transform* p) {
        auto* g = GameObject::Create<platform::ui::RectTransform>("Card", p);
        auto* rect = static_cast<platform::ui::RectTransform*>(g->transform());
        rect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        rect->SetOffsetMin({4, 6});
        rect->SetOffsetMax({-8, -10});
        g->transform()->SetLocalScale({3, 3, 3});
        g->SetActive(false);
        return g;
    });
};

TEST_F(ChildrenTest, InstantiateInParentPlacesAnActiveCopyAtTheOrigin) {
    // With false the copy gets position 0 and scale 1, and it is active although the template is
    // not.
    GameObject* plain = SceneObjectExtensions::InstantiateInParent(card, parent, false);
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_EQ(plain->transform()->parent(), parent->transform());
    EXPECT_EQ(plain->transform()->localPosition(), glm::vec3(0));
    EXPECT_EQ(plain->transform()->localScale(), glm::vec3(1));
    // With true the layout offsets of the template survive the move to the new parent.
    auto* kept = SceneObjectExtensions::InstantiateInParent<platform::ui::RectTransform>(card, parent->transform(), true);
    EXPECT_EQ(kept->offsetMin(), glm::vec2(4, 6));
    EXPECT_EQ(kept->offsetMax(), glm::vec2(-8, -10));
}

TEST_F(ChildrenTest, GetChildrenWalksBackwardsSoTheActionMayRemoveEachChild) {
    for (const char* name : {"a", "b", "c", "d"}) GameObject::Create(name, parent->transform());
    std::vector<std::string> seen;
    // Going from the last child to the first keeps the lower indices valid when the current child
    // is destroyed; a forward walk would skip its neighbour.
    SceneObjectExtensions::GetChildren(
        parent->transform(), [](GameObject*) { return true; },
        [&](GameObject* child) {
            seen.push_back(child->name());
            GameObject::DestroyImmediate(child);
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(parent->transform()->childCount(), 0u);
    // A null parent is accepted and the action is not called; FAIL would report it if it were.
    SceneObjectExtensions::GetChildren(
        nullptr, [](GameObject*) { return true; }, [](GameObject*) { FAIL(); });
}

TEST_F(ChildrenTest, RemoveAllChildrenDetachesAtOnceAndTypedWalksSkipOthers) {
    GameObject::Create("plain", parent->transform());
    GameObject::Create("ticker", parent->transform())->AddComponent<Ticker>();
    int tickers = 0;
    // Of the two children only the one with a Ticker is handed over.
    SceneObjectExtensions::GetChildren<Ticker>(
        parent->transform(), [](Ticker*) { return true; }, [&](Ticker*) { ++tickers; });
    EXPECT_EQ(tickers, 1);
    SceneObjectExtensions::RemoveAllChildren(parent->transform(), [](GameObject* g) { return g->name() == "plain"; });
    // Counted without a tick in between, so the child must leave its parent during the call
    // itself.
    EXPECT_EQ(parent->transform()->childCount(), 1u);
    SceneObjectExtensions::RemoveAllChildren(parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 0u);
}

TEST(AnimationExtensionsTest, ClipsAreReachedByTheirPosition) {
    platform::Engine engine;
    auto* animation = GameObject::Create("Anim")->AddComponent<platform::ui::Animation>();
    // Positions follow the order of adding: open is 0, close is 1 and idle is 2.
    for (const char* name : {"open", "close", "idle"}) {
        auto clip = std::make_shared<platform::ui::AnimationClip>(name);
        clip->SetLength(1.0f);
        animation->AddClip(clip);
    }
    EXPECT_EQ(AnimationExtensions::GetClipByIndex(animation, 1)->name(), "close");
    // An index past the end or below zero gives null, and playing one gives false; only a missing
    // animation throws.
    EXPECT_EQ(AnimationExtensions::GetClipByIndex(animation, 3), nullptr);
    EXPECT_EQ(AnimationExtensions::GetClipByIndex(animation, -1), nullptr);
    EXPECT_TRUE(AnimationExtensions::PlayClipByIndex(animation, 2));
    EXPECT_TRUE(AnimationExtensions::IsPlayingByIndex(animation, 2));
    EXPECT_FALSE(AnimationExtensions::IsPlayingByIndex(animation, 0));
    EXPECT_FALSE(AnimationExtensions::PlayClipByIndex(animation, 5));
    EXPECT_THROW(AnimationExtensions::GetClipByIndex(nullptr, 0), platform::ArgumentNullError);
}

class Probe : public BaseSceneObject {};

TEST(BaseSceneObjectTest, PartsAreCachedAndLookedUpAgainOnceDestroyed) {
    platform::Engine engine;
    auto* object = GameObject::Create<platform::ui::RectTransform>("Probe");
    // Added before the probe, so it is already there when the probe is created.
    auto* first = object->AddComponent<platform::Animator>();
    auto* probe = object->AddComponent<Probe>();
    EXPECT_FALSE(first->logWarnings());  // silenced when the probe was created
    EXPECT_EQ(probe->CachedAnimator(), first);
    EXPECT_EQ(probe->CachedGameObject(), object);
    EXPECT_NE(probe->RectTransform(), nullptr);
    // A part the object lacks is reported as null.
    EXPECT_EQ(probe->CachedRigidbody(), nullptr);
    GameObject::Destroy(first);
    // Lets the engine carry out the destruction before a new animator is added. The probe must
    // then notice that its cached pointer is stale and find the second one.
    engine.Tick(0.016f);
    auto* second = object->AddComponent<platform::Animator>();
    EXPECT_EQ(probe->CachedAnimator(), second);

    // This object has an ordinary transform, so both ways of asking for a RectTransform give null.
    auto* plain = GameObject::Create("Plain")->AddComponent<Probe>();
    EXPECT_EQ(plain->RectTransform(), nullptr);
    EXPECT_EQ(BehaviourExtensions::GetRectTransform(plain), nullptr);
}

}  // namespace
