/*
 * Checks a scroller whose position runs round a ring from 0 up to 1: the pull towards a magnet
 * position, the speed a drag gives, what counts as a click and how a fling coasts. The fixture
 * puts one scroller on a full-screen image and records its Click and ScrollToNext events. Some
 * tests send pointers through the event system, while others call the handlers and Step directly,
 * which leaves out raycasting and lets the test choose the time step. Position, velocity and
 * magnet settings live on the scroller, so a test sets what it depends on before it steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/scroller/CustomHorizontalScroller.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

using namespace platform;
using namespace platform::ui;
using kelvane::gui::CustomHorizontalScroller;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct ScrollerTest : ::testing::Test {
    Engine engine;
    CustomHorizontalScroller* scroller = nullptr;
    std::vector<glm::vec3> clicks;
    std::vector<float> steps;
    // Declared after the vectors and the engine, so it is destroyed before them; the callbacks it
    // holds write into those vectors.
    DisposableBag bag;

    void SetUp() override {
        // Size and dpi are fixed because the expected drag speeds below are worked out from 1080
        // and 400.
        Screen::SetSize(1080, 2340);
        Screen::SetDpi(400);
        // A full-screen ray target in a canvas, so the event system delivers real presses and drags.
        auto* canvasObject = GameObject::Create<RectTransform>("canvas");
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
        auto* surface = GameObject::Create<RectTransform>("surface", canvasObject->transform());
        static_cast<RectTransform*>(surface->transform())->Stretch();
        surface->AddComponent<Image>();
        scroller = surface->AddComponent<CustomHorizontalScroller>();
        scroller->_clickThreshold = 100;  // 10 pixels
        scroller->_clickTime = 0.25f;
        scroller->_inertia = 0.5f;
        scroller->_highVelocityThreshold = 1.0f;
        bag.Add(scroller->Click.Subscribe([this](glm::vec3 p) { clicks.push_back(p); }));
        bag.Add(scroller->ScrollToNext.Subscribe([this](float s) { steps.push_back(s); }));
        engine.Tick(kDt);
    }
    // Screen settings are static, so without the reset they would carry over into the next test.
    void TearDown() override { Screen::Reset(); }

    static PointerEventData At(glm::vec2 position, glm::vec2 delta = {}) {
        PointerEventData d;
        d.position = position;
        d.delta = delta;
        return d;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kDt);
    }
};

TEST_F(ScrollerTest, TheMagnetTakesTheShortestWayRoundTheRing) {
    struct Case {
        float position, magnet, offset;
    };
    // No frame runs in this loop, so the position stays where it was put. From 0.95 to 0.05 the
    // plain difference is -0.9, and going through the wrap makes it 0.1. Exactly half a ring away,
    // both ways are equally long and the expected answer is the negative one, -0.5.
    for (Case c : {Case{0.95f, 0.05f, 0.1f}, Case{0.05f, 0.95f, -0.1f}, Case{0.2f, 0.5f, 0.3f}, Case{0.0f, 0.5f, -0.5f},
                   Case{0.7f, 0.7f, 0.0f}}) {
        scroller->NormalizedValue = c.position;
        scroller->SetMagnetPosition(c.magnet);
        EXPECT_NEAR(scroller->WrappedMagnetOffset(), c.offset, 1e-5f) << c.position << " -> " << c.magnet;
    }
    // The single correction is limited by the magnet's power, and there is none without the magnet.
    scroller->_magnetPower = 0.04f;
    scroller->NormalizedValue = 0.95f;
    scroller->SetMagnetPosition(0.05f);
    // The whole way is 0.1 again, but a power of 0.04 cuts this one correction to 0.04.
    EXPECT_NEAR(scroller->CalculateMagneticOffset(), 0.04f, 1e-6f);
    scroller->_useMagnet = false;
    EXPECT_EQ(scroller->CalculateMagneticOffset(), 0.0f);
    // The target is clamped into the ring.
    scroller->SetMagnetPosition(1.5f);
    EXPECT_EQ(scroller->_magnetPosition, 1.0f);
}

TEST_F(ScrollerTest, TheMagnetSettlesForwardThroughTheWrap) {
    scroller->NormalizedValue = 0.95f;
    scroller->SetMagnetPosition(0.05f);
    bool wrapped = false;
    // Up to ten seconds of frames. The position has to stay in [0, 1), so a step past the end must
    // come back in at 0 within the same frame, and 1 itself is not allowed.
    for (int i = 0; i < 600; ++i) {
        engine.Tick(kDt);
        float v = scroller->NormalizedValue;
        ASSERT_TRUE(v >= 0.0f && v < 1.0f);
        // It never goes backwards from 0.95 towards 0.05 the long way.
        ASSERT_FALSE(v > 0.1f && v < 0.9f) << "frame " << i << " at " << v;
        if (v < 0.5f) wrapped = true;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(scroller->NormalizedValue, 0.05f, 1e-3f);
    EXPECT_NEAR(scroller->Velocity(), 0.0f, 1e-3f);
}

TEST_F(ScrollerTest, DragSpeedIsInPhysicalUnits) {
    scroller->_sensitivity = 2.0f;
    scroller->NormalizedValue = 0.5f;
    auto down = At({500, 500});
    scroller->OnPointerDown(down);
    auto drag = At({510, 500}, {10, 0});
    scroller->OnDrag(drag);
    // 1920 * 10 / (400 * 1080) is about 0.0444, negative because a drag to the right lowers the
    // position. Sensitivity scales the movement but not the reported velocity: one step of 0.1 s
    // moves 0.1 * 0.0444 * 2, from 0.5 to about 0.4911.
    const float expected = -1920.0f * 10.0f / (400.0f * 1080.0f);
    EXPECT_NEAR(scroller->dragDelta(), -expected, 1e-6f);
    scroller->Step(0.1f);
    EXPECT_NEAR(scroller->Velocity(), expected, 1e-6f);
    EXPECT_NEAR(scroller->NormalizedValue, 0.5f + 0.1f * expected * 2.0f, 1e-6f);
    // The movement is consumed: a frame without a drag event stands still.
    scroller->Step(0.1f);
    EXPECT_EQ(scroller->Velocity(), 0.0f);
}

TEST_F(ScrollerTest, AMostlyHorizontalDragCountsWithItsLengthInTheDirectionOfX) {
    struct Case {
        glm::vec2 delta;
        float dragPixels;
    };
    // When x is the larger part, the full length counts with the sign of x: {-8, 6} gives -10.
    // Otherwise x alone counts, so {3, 4} gives 3 and a purely vertical drag gives 0. No step runs
    // between the cases, so these values also show that a new drag event replaces the last delta
    // instead of adding to it.
    for (Case c : {Case{{3, 4}, 3}, Case{{4, 3}, 5}, Case{{-6, 0}, -6}, Case{{-8, 6}, -10}, Case{{-8, -6}, -10},
                   Case{{-6, -8}, -6}, Case{{0, -5}, 0}}) {
        auto e = At({0, 0}, c.delta);
        scroller->OnDrag(e);
        EXPECT_NEAR(scroller->dragDelta(), c.dragPixels * 1920.0f / (400.0f * 1080.0f), 1e-6f)
            << c.delta.x << "," << c.delta.y;
    }
}

TEST_F(ScrollerTest, AnUnknownDpiStillGivesAFiniteSpeed) {
    // The dpi is a divisor in the speed, so zero would turn velocity and position into infinity or
    // NaN if it were used as it is.
    Screen::SetDpi(0);
    auto down = At({0, 0});
    scroller->OnPointerDown(down);
    auto drag = At({10, 0}, {10, 0});
    scroller->OnDrag(drag);
    scroller->Step(kDt);
    EXPECT_TRUE(std::isfinite(scroller->Velocity()));
    EXPECT_TRUE(std::isfinite(scroller->NormalizedValue));
}

TEST_F(ScrollerTest, OnlyAShortStillPressIsAClick) {
    struct Case {
        int frames;
        glm::vec2 release;
        bool click;
    };
    // 15 frames = 0.25 s (the click time itself still counts); 10 pixels = the squared threshold.
    for (Case c : {Case{5, {500, 500}, true}, Case{15, {506, 508}, true}, Case{20, {500, 500}, false},
                   Case{5, {511, 500}, false}}) {
        // Distance is compared squared: the release at {506, 508} is 36 + 64 = 100 away and still
        // clicks, while {511, 500} gives 121 and does not. Twenty frames are 0.33 s, too long even
        // without movement.
        clicks.clear();
        auto down = At({500, 500});
        scroller->OnPointerDown(down);
        Frames(c.frames);
        auto up = At(c.release);
        scroller->OnPointerUp(up);
        EXPECT_EQ(clicks.size(), c.click ? 1u : 0u) << c.frames << " frames to " << c.release.x;
        EXPECT_FALSE(scroller->Dragging());
    }
    clicks.clear();
    auto down = At({500, 500});
    scroller->OnPointerDown(down);
    auto up = At({503, 501});
    scroller->OnPointerUp(up);
    ASSERT_EQ(clicks.size(), 1u);
    // The click reports where the pointer was released, not where it went down, with z at 0.
    EXPECT_EQ(clicks[0], glm::vec3(503, 501, 0));
}

TEST_F(ScrollerTest, ThroughTheEventSystemATapClicksAndADragScrolls) {
    auto& events = EventSystem::Current();
    events.PointerDown(0, {540, 1000});
    events.PointerUp(0, {540, 1000});
    EXPECT_EQ(clicks.size(), 1u);

    clicks.clear();
    scroller->NormalizedValue = 0.5f;
    events.PointerDown(0, {300, 1000});
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        events.PointerMove(0, {300.0f + 30.0f * i, 1000});
        Frames(1);
    }
    EXPECT_LT(scroller->NormalizedValue, 0.5f);  // dragging right moves the position down
    EXPECT_TRUE(scroller->Dragging());
    Frames(40);  // a slow release, past the step-flick time
    events.PointerUp(0, {600, 1000});
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(scroller->Dragging());
}

TEST_F(ScrollerTest, ACoastSlowsDownByItsInertia) {
    scroller->NormalizedValue = 0.0f;
    scroller->SetVelocity(0.8f);
    float last = scroller->Velocity();
    float lastValue = 0.0f;
    for (int i = 0; i < 30; ++i) {
        scroller->Step(kDt);
        // With an inertia of 0.5 s a frame keeps 29/30 of the speed, so 0.8 becomes about 0.773
        // after the first step.
        EXPECT_NEAR(scroller->Velocity(), last * (1.0f - kDt / 0.5f), 1e-6f);
        EXPECT_GT(scroller->NormalizedValue, lastValue);
        last = scroller->Velocity();
        lastValue = scroller->NormalizedValue;
    }
}

TEST_F(ScrollerTest, AShortSlowFlickStepsWithTheMagnetOn) {
    struct Case {
        float speed;
        float sign;
    };
    for (Case c : {Case{-0.3f, -1.0f}, Case{0.3f, 1.0f}}) {
        steps.clear();
        auto down = At({500, 500});
        scroller->OnPointerDown(down);
        // A press switches the magnet off so that it does not pull against the finger; the release
        // below has to switch it on again.
        EXPECT_FALSE(scroller->_useMagnet);
        Frames(6);  // 0.1 s
        scroller->SetVelocity(c.speed);
        // 20 pixels from the press is 400 squared, past the click threshold, so this release is a
        // flick and not a tap.
        auto end = At({520, 500});
        scroller->OnPointerUp(end);
        scroller->OnEndDrag(end);
        EXPECT_EQ(steps, std::vector<float>{c.sign});
        EXPECT_TRUE(scroller->_useMagnet);
    }
}

TEST_F(ScrollerTest, AFastFlingCoastsWithoutTheMagnetUntilItSlowsBelowTheThreshold) {
    scroller->_dragForce = 2.0f;
    auto down = At({500, 500});
    scroller->OnPointerDown(down);
    Frames(3);
    scroller->SetVelocity(-1.5f);  // doubled at release to -3
    auto end = At({900, 500});
    scroller->OnPointerUp(end);
    scroller->OnEndDrag(end);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(scroller->Velocity(), -3.0f);

    scroller->SetMagnetPosition(0.25f);
    // The release speed of 3 is above the threshold of 1, so the magnet target set just before has
    // no effect yet. At 29/30 per step the speed drops below 1 after about 33 steps.
    ASSERT_TRUE(scroller->HighVelocity());
    // While flung the speed only decays by the plain inertia.
    while (scroller->HighVelocity()) {
        float before = scroller->Velocity();
        scroller->Step(kDt);
        ASSERT_NEAR(scroller->Velocity(), before * (1.0f - kDt / 0.5f), 1e-6f);
    }
    // Then the magnet takes over and settles on its target.
    for (int i = 0; i < 600; ++i) scroller->Step(kDt);
    EXPECT_NEAR(scroller->NormalizedValue, 0.25f, 1e-3f);
}

}  // namespace
