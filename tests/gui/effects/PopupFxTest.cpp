/*
 * Checks the scale animations of a label and of a window's elements, frame by frame with a fixed
 * step. The label plays by itself when enabled: it grows, stays, shrinks and then deactivates its
 * object. The window effect is started by hand, gives each active element a longer duration than
 * the one before and raises an event as each element settles. Further tests interrupt the effects,
 * which must leave the scales where they stood.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/effects/PopupFx.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace platform;
using tarnwick::common::modules::ui::LabelPopupFx;
using tarnwick::common::modules::ui::UIWindowPopupFx;

namespace {

constexpr float kDt = 0.01f;

struct PopupFxTest : ::testing::Test {
    Engine engine;

    // Runs frames until `seconds` of game time have passed since the call.
    void Run(float seconds) { engine.RunFor(seconds, kDt); }
};

TEST_F(PopupFxTest, ALabelPopsInStaysAndShrinksAway) {
    GameObject* label = GameObject::Create("label");
    label->AddComponent<LabelPopupFx>();
    EXPECT_FLOAT_EQ(label->transform()->localScale().x, 0.3f);

    // The overshoot lasts only a few frames, so the largest scale is collected along the way. The
    // 50 ticks of 0.01 s cover the first 0.5 s, by which time the label has settled at 1.
    float largest = 0;
    for (int i = 0; i < 50; ++i) {
        engine.Tick(kDt);
        largest = std::max(largest, label->transform()->localScale().x);
    }
    EXPECT_GT(largest, 1.0f);  // the out-back ease overshoots before it settles
    EXPECT_NEAR(label->transform()->localScale().x, 1.0f, 1e-4f);

    Run(0.95f);  // still showing just before showDuration is over
    EXPECT_NEAR(label->transform()->localScale().x, 1.0f, 1e-4f);
    Run(0.2f);
    EXPECT_GT(label->transform()->localScale().x, 1.0f);  // the in-back ease pulls back first
    // The three runs add up to 1.6 s after the first 0.5 s, which is enough for the shrink to end
    // and the object to switch itself off.
    Run(0.45f);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_NEAR(label->transform()->localScale().x, 0.0f, 1e-4f);

    // Each enable plays it again from the start.
    label->SetActive(true);
    EXPECT_FLOAT_EQ(label->transform()->localScale().x, 0.3f);
    Run(0.6f);
    EXPECT_NEAR(label->transform()->localScale().x, 1.0f, 1e-4f);
}

TEST_F(PopupFxTest, DisablingALabelMidwayStopsItsEffect) {
    GameObject* label = GameObject::Create("label");
    label->AddComponent<LabelPopupFx>();
    Run(0.2f);
    label->SetActive(false);
    float frozen = label->transform()->localScale().x;
    Run(2.0f);
    // Compared exactly, since a tween that was still running would go on writing the scale.
    EXPECT_EQ(label->transform()->localScale().x, frozen);
    EXPECT_FALSE(label->activeSelf());
}

struct WindowPopupTest : PopupFxTest {
    UIWindowPopupFx* fx = nullptr;
    std::vector<GameObject*> elements;
    int ended = 0;
    Subscription sub;

    void SetUp() override {
        GameObject* window = GameObject::Create("window");
        fx = window->AddComponent<UIWindowPopupFx>();
        for (const char* name : {"title", "hidden", "body", "button"}) {
            GameObject* e = GameObject::Create(name, window->transform());
            // A scale other than 1 shows that an element returns to its own size and not to a
            // fixed one.
            e->transform()->SetLocalScale(glm::vec3(2.0f));
            fx->elements.push_back(e->transform());
            elements.push_back(e);
        }
        elements[1]->SetActive(false);  // inactive elements take no part and no time slot
        sub = fx->EffectEnded.Subscribe([this] { ++ended; });
    }
    float ScaleOf(int i) const { return elements[i]->transform()->localScale().x; }
};

TEST_F(WindowPopupTest, ElementsSettleOneAfterAnotherAndEachReportsTheEnd) {
    fx->StartFx();
    // This is the duration a further element would get. The three active ones have used 0.5, 0.7
    // and 0.9 s, which leaves 0.5 + 3 * 0.2 = 1.1 s.
    EXPECT_FLOAT_EQ(fx->NextDuration(), 0.5f + 3 * 0.2f);
    // The start is 0.3 of the element's own scale: 0.3 * 2.0 = 0.6. The inactive element keeps its
    // 2.0.
    for (int i : {0, 2, 3}) EXPECT_FLOAT_EQ(ScaleOf(i), 0.6f);
    EXPECT_FLOAT_EQ(ScaleOf(1), 2.0f);

    // Durations 0.5, 0.7 and 0.9 s.
    struct Check {
        float until;
        int ended;
        std::vector<int> settled;
    };
    for (const Check& c :
         {Check{0.48f, 0, {}}, Check{0.53f, 1, {0}}, Check{0.73f, 2, {0, 2}}, Check{0.93f, 3, {0, 2, 3}}}) {
        // The limits are absolute engine times. They match the time since StartFx because no frame
        // has run before it.
        engine.RunUntil([&] { return engine.time().time >= c.until; }, 2.0f, kDt);
        EXPECT_EQ(ended, c.ended) << "at " << c.until;
        for (int i : c.settled) EXPECT_EQ(ScaleOf(i), 2.0f) << "element " << i << " at " << c.until;
    }
    Run(0.5f);
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(ScaleOf(1), 2.0f);
}

TEST_F(WindowPopupTest, StartingAgainWhileRunningKeepsThePartlyGrownScalesAsTheEnd) {
    fx->StartFx();
    Run(0.05f);
    // Holds the scales of elements 0, 2 and 3 at the indices 0, 1 and 2.
    std::vector<float> partly;
    for (int i : {0, 2, 3}) partly.push_back(ScaleOf(i));
    // The scale must lie strictly between start and end, or the restart below would prove nothing.
    ASSERT_GT(partly[0], 0.6f);
    ASSERT_LT(partly[0], 2.0f);

    fx->StartFx();
    Run(1.5f);
    EXPECT_EQ(ended, 3);  // the cancelled tweens never report
    EXPECT_FLOAT_EQ(ScaleOf(0), partly[0]);
    EXPECT_FLOAT_EQ(ScaleOf(2), partly[1]);
    EXPECT_FLOAT_EQ(ScaleOf(3), partly[2]);
}

TEST_F(WindowPopupTest, CancelLeavesElementsWhereTheyStand) {
    fx->StartFx();
    Run(0.1f);
    fx->CancelFx();
    float stood = ScaleOf(0);
    Run(1.0f);
    EXPECT_EQ(ScaleOf(0), stood);
    EXPECT_EQ(ended, 0);
    // A destroyed element is skipped on the next start.
    GameObject::DestroyImmediate(elements[3]);
    fx->StartFx();
    Run(1.0f);
    EXPECT_EQ(ended, 2);
}

}  // namespace
