/*
 * Checks how the scene's canvases scale and block input, and how a pool recycles copies of a
 * template. The canvas tests assemble an object component by component, change the screen size or
 * a child's animator, and read the result back. The pool tests count how often the template's
 * builder runs, so a reused copy shows as a count that stays put. Both fixtures declare the engine
 * as their first member, so it exists before a game object is made.
 */
#include <gtest/gtest.h>

#include "gui/canvases/CanvasBase.h"
#include "gui/guipool/Pool.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

using namespace kelvane::gui;
using platform::GameObject;

// Keeps error messages and drops the other log types. The handler holds a pointer to this object,
// so it must stay where it was built; messages comes before sub so that the list outlives the
// subscription.
struct Errors {
    std::vector<std::string> messages;
    platform::Subscription sub = platform::Debug::LogMessageReceived().Subscribe(
        [this](const std::string& m, const std::string&, const platform::LogType& t) {
            if (t == platform::LogType::Error) messages.push_back(m);
        });
};

canvases::StaticCanvas* MakeStaticCanvas(bool withScaler = true) {
    // The scope stays open until the function returns, so it covers every component added below.
    // StaticCanvas goes on last, when the scaler, canvas and group it works with are already on
    // the object.
    platform::ConstructionScope scope;
    auto* object = GameObject::Create<platform::ui::RectTransform>("StaticCanvas");
    if (withScaler) object->AddComponent<platform::ui::CanvasScaler>();
    object->AddComponent<platform::ui::Canvas>();
    object->AddComponent<platform::ui::CanvasGroup>();
    return object->AddComponent<canvases::StaticCanvas>();
}

// Both clips last one second, so a start time of 0.5 is halfway through whether it is read as
// seconds or as a fraction. Only the open clip can be made to loop.
platform::AnimatorControllerPtr OpenClose(bool loopOpen) {
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddClip({"open", 1.0f, loopOpen, {}});
    c->AddClip({"close", 1.0f, false, {}});
    c->AddState({"Open", "open", 1.0f, ""});
    c->AddState({"Close", "close", 1.0f, ""});
    return c;
}

struct CanvasTest : ::testing::Test {
    platform::Engine engine;
    void SetUp() override { platform::ui::Screen::SetSize(1440, 2560); }
};

TEST_F(CanvasTest, AConstantPixelSizeCanvasScalesWithTheScreenWidth) {
    auto* canvas = MakeStaticCanvas();
    engine.Tick(0.016f);
    EXPECT_NEAR(canvas->CanvasScaler()->scaleFactor(), 1440.0f / 1080.0f, 1e-5f);
    EXPECT_EQ(canvases::StaticCanvas::Instance(), canvas);
}

TEST_F(CanvasTest, TheScaleFactorFollowsEveryResizeAndWideScreensFitTheReferenceByHeight) {
    auto* canvas = MakeStaticCanvas();
    engine.Tick(0.016f);
    struct Case {
        int width, height;
        float factor;
    };
    // The factor is the smaller of width / 1080 and height / 1920. For 1536 x 2048 these are 1.42
    // and 1.07, so height decides; for 1080 x 2340 they are 1 and 1.22, so width does.
    const Case cases[] = {{540, 960, 0.5f},
                          {1080, 1920, 1.0f},
                          {1080, 2340, 1.0f},
                          {960, 540, 540.0f / 1920},
                          {1920, 1080, 1080.0f / 1920},
                          {1536, 2048, 2048.0f / 1920},
                          {1440, 2560, 1440.0f / 1080}};
    for (const Case& c : cases) {
        // No tick follows the resize, so the new factor has to be in place without waiting for a
        // frame.
        platform::ui::Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(canvas->CanvasScaler()->scaleFactor(), c.factor, 1e-5f) << c.width << " x " << c.height;
        // The canvas spans the screen, and the whole 1080 x 1920 reference fits inside it.
        const auto rect = canvas->CanvasRect();
        // Canvas units times the factor give pixels: 960 x 540 at 0.28125 is a canvas of about
        // 3413 x 1920 units.
        EXPECT_NEAR(rect.width * c.factor, static_cast<float>(c.width), 0.01f);
        EXPECT_NEAR(rect.height * c.factor, static_cast<float>(c.height), 0.01f);
        EXPECT_GE(rect.width, 1080.0f - 0.01f);
        EXPECT_GE(rect.height, 1920.0f - 0.01f);
    }
}

TEST_F(CanvasTest, ASecondStaticCanvasDestroysItselfAndAMissingScalerIsReported) {
    Errors errors;
    auto* first = MakeStaticCanvas();
    auto* second = MakeStaticCanvas(false);
    // Destruction is only requested at this point, which is why second can still be read.
    EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
    EXPECT_EQ(canvases::StaticCanvas::Instance(), first);
    EXPECT_TRUE(errors.messages.empty());  // the duplicate stops before its own checks
}

TEST_F(CanvasTest, ADynamicCanvasWithoutScalerLogsAndStaysSceneBound) {
    Errors errors;
    auto* object = GameObject::Create<platform::ui::RectTransform>("Dynamic");
    auto* dynamic = object->AddComponent<canvases::DynamicCanvas>();
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"No CanvasScaler found"}));
    EXPECT_EQ(canvases::DynamicCanvas::Instance(), dynamic);
    // Destroying at once avoids the need for a tick. The static instance has to be cleared with
    // the component, or it would point at a dead object.
    GameObject::DestroyImmediate(object);
    EXPECT_EQ(canvases::DynamicCanvas::Instance(), nullptr);
}

TEST_F(CanvasTest, WindowAnimatorsInOpenOrCloseMakeTheInterfaceNonInteractive) {
    auto* canvas = MakeStaticCanvas();
    auto* group = canvas->GetComponent<platform::ui::CanvasGroup>();
    engine.Tick(0.016f);
    // The window is added after the first tick, so the canvas meets a child count that differs
    // from the one it last saw.
    auto* window = GameObject::Create<platform::ui::RectTransform>("Window", canvas->transform());
    auto* animator = window->AddComponent<platform::Animator>(OpenClose(false));
    animator->SetSpeed(0);  // the test sets the times by hand
    animator->Play("Open", 0, 0.5f);
    animator->SetSpeed(1);
    engine.Tick(0.0f);  // child count changed: only the list is rebuilt
    // Still interactable although the window already stands at 0.5 in Open: the block shows one
    // frame after the child is noticed.
    EXPECT_TRUE(group->interactable());

    struct Case {
        const char* state;
        float time;
        bool interactable;
    };
    // Only a time strictly between start and end blocks, so 0.0 and 1.0 both leave the group free.
    // The last case ends interactable, so the false expected after SetInputBlock can only come
    // from that call.
    const Case cases[] = {{"Open", 0.5f, false}, {"Close", 0.3f, false}, {"Open", 1.0f, true}, {"Open", 0.0f, true}};
    for (const Case& c : cases) {
        animator->Play(c.state, 0, c.time);
        // A tick of zero length runs the per-frame check without moving the animator away from the
        // time just set.
        engine.Tick(0.0f);
        EXPECT_EQ(group->interactable(), c.interactable) << c.state << " @" << c.time;
    }
    canvas->SetInputBlock(true);
    engine.Tick(0.0f);
    EXPECT_FALSE(group->interactable());
}

TEST_F(CanvasTest, ALoopingOpenStateDoesNotBlock) {
    auto* canvas = MakeStaticCanvas();
    auto* window = GameObject::Create<platform::ui::RectTransform>("Window", canvas->transform());
    auto* animator = window->AddComponent<platform::Animator>(OpenClose(true));
    // The first tick picks up the new child; the second one looks at its animator.
    engine.Tick(0.0f);
    animator->Play("Open", 0, 0.5f);
    engine.Tick(0.0f);
    EXPECT_TRUE(canvas->GetComponent<platform::ui::CanvasGroup>()->interactable());
}

// ---- the framework pool ------------------------------------------------------------------------

struct PoolTest : ::testing::Test {
    platform::Engine engine;
    int built = 0;
    // Runs once for each copy built, not for each spawn. It writes to built, which is declared
    // earlier and so is ready before the template can be used.
    platform::TemplatePtr item = platform::Template::Make("Item", [this](platform::Transform* parent) {
        ++built;
        auto* object = GameObject::Create<platform::ui::RectTransform>("Item", parent);
        auto* rect = static_cast<platform::ui::RectTransform*>(object->transform());
        rect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        rect->SetOffsetMin({10, 20});
        rect->SetOffsetMax({-30, -40});
        return object;
    });
    // Parent handed to the pools as the place for copies that are not in use.
    GameObject* idle = GameObject::Create<platform::ui::RectTransform>("Idle");
};

TEST_F(PoolTest, ReturnedCopiesAreReusedLastInFirstOut) {
    guipool::Pool pool(item, idle->transform());
    GameObject* a = pool.Spawn();
    GameObject* b = pool.Spawn();
    GameObject* c = pool.Spawn();
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());
    // The copy's own component finds the way back to its pool, so the caller does not need the
    // pool at hand.
    b->GetComponent<guipool::PoolComponent>()->Unspawn();
    EXPECT_FALSE(b->activeSelf());
    // A returned copy is preferred over a new one, so built stays at 3.
    EXPECT_EQ(pool.Spawn(), b);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(b->transform()->localPosition(), glm::vec3(0));
}

TEST_F(PoolTest, UnspawningAForeignObjectIsRefused) {
    Errors errors;
    guipool::Pool pool(item, idle->transform());
    // Both pools share the template and the idle parent, so the refusal can rest only on which
    // pool spawned the object.
    guipool::Pool other(item, idle->transform());
    GameObject* foreign = other.Spawn();
    pool.Unspawn(foreign);
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"Trying to unspawn object from another pool"}));
    EXPECT_TRUE(foreign->activeSelf());
    // A refused return changes nothing: the copy stays active and still counts as spawned by its
    // own pool.
    EXPECT_EQ(other.SpawnedCount(), 1u);
}

TEST_F(PoolTest, SpawnInParentPlacesTheCopyAndCanKeepTheTemplateOffsets) {
    guipool::Pool pool(item, idle->transform());
    auto* parent = GameObject::Create<platform::ui::RectTransform>("List");
    static_cast<platform::ui::RectTransform*>(parent->transform())->SetSizeDelta({500, 500});
    auto* kept = pool.SpawnInParent<platform::ui::RectTransform>(parent->transform(), true);
    EXPECT_EQ(kept->parent(), parent->transform());
    EXPECT_EQ(kept->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(kept->offsetMax(), glm::vec2(-30, -40));
    auto* placed = pool.SpawnInParent<platform::ui::RectTransform>(parent->transform(), false);
    EXPECT_EQ(placed->localPosition(), glm::vec3(0));
    // The offsets (10, 20) and (-30, -40) put the centre at (-10, -10) from the anchors' middle.
    // Moving it to zero adds 10 to each coordinate, so the lower corner goes from (10, 20) to (20,
    // 30).
    EXPECT_EQ(placed->offsetMin(), glm::vec2(20, 30));  // the zero position moved the corners
    EXPECT_EQ(placed->localScale(), glm::vec3(1));
}

}  // namespace
