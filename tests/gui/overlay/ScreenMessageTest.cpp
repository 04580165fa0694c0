/*
 * Checks the overlay that stacks short messages in a column and shows a connection indicator, and
 * the icon inside that indicator. The overlay is spawned from a pool and set up before a first
 * tick; messages then become children of its column, where they stay for their time, hide and are
 * removed. A new message also makes the column slide, unless the quality level is the lowest. The
 * indicator is counted, so it stays until each start has been matched by an end. The icon's alphas
 * are tested first as plain functions of time and then through running frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/overlay/ConnectionElement.h"
#include "gui/overlay/MessageColumn.h"
#include "gui/overlay/MessageElement.h"
#include "gui/overlay/ScreenMessage.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/Application.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace platform::ui;
using kelvane::gui::controllers::ScreenMessage;
using kelvane::gui::controllers::elements::ConnectingIcon;
using kelvane::gui::controllers::elements::ConnectionElement;
using kelvane::gui::controllers::elements::MessageElement;

namespace {

// Frame counts below turn into seconds with this step: 12 frames are 0.2 s.
constexpr float kDt = 1.0f / 60.0f;

struct ScreenMessageTest : ::testing::Test {
    Engine engine;
    ScreenMessage* overlay = nullptr;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        // The quality level is shared state that one test lowers, so it is reset both before and
        // after each test.
        QualitySettings::Reset();
        auto* canvas = GameObject::Create<RectTransform>("canvas");
        canvas->AddComponent<Canvas>();
        SpawnPool* pool = SpawnPool::Create("GuiPool");
        // The pool must know the overlay's template before Spawn can find it by name.
        kelvane::gui::controllers::RegisterScreenMessage(*pool);
        overlay = pool->Spawn("ScreenMessage", canvas->transform())->GetComponent<ScreenMessage>();
        overlay->Setup(kelvane::gui::DisplayMode::Persistent);
        engine.Tick(kDt);
    }
    void TearDown() override { QualitySettings::Reset(); }

    RectTransform* Column() const { return overlay->_layoutRoot.Get(); }
    // Lists the messages in child order, oldest first, including those that are still hiding. The
    // pointers are a snapshot: a message can be destroyed in a later frame, so fetch the list
    // again after running frames.
    std::vector<MessageElement*> Messages() const {
        std::vector<MessageElement*> out;
        for (std::size_t i = 0; i < Column()->childCount(); ++i)
            out.push_back(Column()->GetChild(i)->gameObject()->GetComponent<MessageElement>());
        return out;
    }
    static const Text& Label(MessageElement* m) { return *m->_messageText.Get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kDt);
    }
    GameObject* Connection() const { return overlay->_connectionElement->gameObject(); }
};

TEST_F(ScreenMessageTest, TheSixthMessageSendsTheFirstAway) {
    for (int i = 1; i <= 5; ++i) overlay->ShowMessage("m" + std::to_string(i));
    for (MessageElement* m : Messages()) EXPECT_FALSE(m->IsHiding());
    overlay->ShowMessage("m6");
    auto messages = Messages();
    // The first message is still a child here, because it leaves the column only when its hide
    // animation ends.
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_TRUE(messages[0]->IsHiding());
    EXPECT_EQ(Label(messages[0]).text(), "m1");
    for (std::size_t i = 1; i < 6; ++i) EXPECT_FALSE(messages[i]->IsHiding()) << i;
    EXPECT_EQ(Label(messages[5]).text(), "m6");
    EXPECT_EQ(Label(messages[5]).color(), Colors::White);

    // Its quick hide ends with the event that removes it.
    Weak<GameObject> first = messages[0]->gameObject();
    Frames(12);
    EXPECT_FALSE(first);
    EXPECT_EQ(Column()->childCount(), 5u);
}

TEST_F(ScreenMessageTest, AMessageStaysItsTimeInRealSeconds) {
    engine.time().timeScale = 0;  // a paused game still shows and hides messages
    overlay->ShowAlert("hello");
    Weak<GameObject> message = Messages()[0]->gameObject();
    // The stay is 3 s. The checks at 2.9 s and 3.1 s sit on either side of it, and at 3.6 s the
    // hide animation is over as well.
    engine.RunFor(2.9f, kDt);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetComponent<Animator>()->currentStateName(), "show");
    engine.RunFor(0.2f, kDt);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetComponent<Animator>()->currentStateName(), "hide");
    engine.RunFor(0.5f, kDt);
    EXPECT_FALSE(message);
}

TEST_F(ScreenMessageTest, WarningsAreYellowAndMayWaitInGameTime) {
    const Color templateColour = Colors::White;  // the label's own colour: alerts keep it
    overlay->ShowAlert("alert");
    EXPECT_EQ(Label(Messages()[0]).color(), templateColour);

    // With no delay the warning is added within the call, before any frame runs.
    overlay->ShowWarning("now", 0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Label(Messages()[1]).color(), Colors::Yellow);

    overlay->ShowWarning("later", 2);
    // Checked at 1.9 s and again at 2.1 s, on either side of the 2 s delay.
    engine.RunFor(1.9f, kDt);
    EXPECT_EQ(Messages().size(), 2u);
    engine.RunFor(0.2f, kDt);
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Label(Messages()[2]).text(), "later");
    EXPECT_EQ(Label(Messages()[2]).color(), Colors::Yellow);
}

TEST_F(ScreenMessageTest, TheColumnJumpsDownOneMessageAndGlidesBack) {
    overlay->ShowMessage("a");
    // The column rests at 440 and drops by 110 within the call, so the slide that follows carries
    // it from 330 back up to 440.
    EXPECT_EQ(Column()->anchoredPosition(), glm::vec2(0, 440 - 110));
    EXPECT_TRUE(overlay->IsSliding());
    Frames(7);  // about half the 0.25 s slide
    float y = Column()->anchoredPosition().y;
    EXPECT_GT(y, 330.0f);
    EXPECT_LT(y, 440.0f);
    // 7 + 12 = 19 frames are about 0.32 s, past the end of the slide.
    Frames(12);
    EXPECT_EQ(Column()->anchoredPosition(), glm::vec2(0, 440));
    EXPECT_FALSE(overlay->IsSliding());

    // A message in mid-slide starts again from where the column is.
    overlay->ShowMessage("b");
    Frames(5);
    float mid = Column()->anchoredPosition().y;
    overlay->ShowMessage("c");
    // The drop is taken from the current position and not from 440. The end of the slide must
    // still be 440, or messages in quick succession would push the column lower and lower.
    EXPECT_FLOAT_EQ(Column()->anchoredPosition().y, mid - 110);
    Frames(20);
    EXPECT_EQ(Column()->anchoredPosition(), glm::vec2(0, 440));

    // The column stacks the messages from the bottom, the newest lowest.
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    auto yOf = [](MessageElement* m) { return static_cast<RectTransform*>(m->transform())->anchoredPosition().y; };
    EXPECT_EQ(yOf(messages[2]), 0.0f);
    EXPECT_EQ(yOf(messages[1]), 120.0f);
    EXPECT_EQ(yOf(messages[0]), 240.0f);
}

TEST_F(ScreenMessageTest, AtTheLowestQualityMessagesNeitherAnimateNorSlide) {
    QualitySettings::SetQualityLevel(0);
    // A position other than the resting 440 reveals any slide or snap, since either would move the
    // column away from 400.
    Column()->SetAnchoredPosition({0, 400});
    for (int i = 1; i <= 6; ++i) overlay->ShowMessage("m" + std::to_string(i));
    EXPECT_FALSE(overlay->IsSliding());
    EXPECT_EQ(Column()->anchoredPosition(), glm::vec2(0, 400));
    // The sixth removed the first at once, without its animation.
    Frames(1);
    EXPECT_EQ(Column()->childCount(), 5u);
    // A trigger that was set but not yet used would start the animation later, so both the trigger
    // and the state are checked.
    EXPECT_FALSE(Messages()[0]->_animator->IsTriggerSet("show"));
    EXPECT_EQ(Messages()[0]->_animator->currentStateName(), "idle");
    // Messages without an animation have no hide event to remove them, yet they must still go once
    // their 3 s are over.
    engine.RunFor(3.1f, kDt);
    EXPECT_EQ(Column()->childCount(), 0u);
}

TEST_F(ScreenMessageTest, TheIndicatorShowsWhileAnyoneIsConnecting) {
    overlay->ShowConnection(true, "Connecting");
    EXPECT_TRUE(Connection()->activeSelf());
    EXPECT_EQ(overlay->_connectionElement->_label->text(), "Connecting");
    overlay->ShowConnection(true, "Connecting");
    // Two starts count as two even with the same text, so it takes two ends to hide the indicator.
    EXPECT_EQ(overlay->RetainCount(), 2);
    engine.RunFor(0.5f, kDt);
    EXPECT_FLOAT_EQ(overlay->Alpha(), 1.0f);

    // One caller done: the content fades out, then the indicator stays and the alpha comes back.
    overlay->ShowConnection(false, "Connecting");
    Frames(3);
    // Three frames are 0.05 s, which is still in the middle of the fade.
    EXPECT_LT(overlay->Alpha(), 1.0f);
    engine.RunFor(0.5f, kDt);
    EXPECT_TRUE(Connection()->activeSelf());
    EXPECT_FLOAT_EQ(overlay->Alpha(), 1.0f);

    overlay->ShowConnection(false, "");
    engine.RunFor(0.5f, kDt);
    EXPECT_FALSE(Connection()->activeSelf());
    // Hiding the indicator also clears the icon's clock, so the next show begins its animation
    // from zero.
    EXPECT_FALSE(overlay->_connectionElement->_connectingIcon->StartTime());
    EXPECT_FLOAT_EQ(overlay->Alpha(), 1.0f);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());  // the overlay itself stays

    // An extra end does not take the count below zero: the next start shows the indicator.
    overlay->ShowConnection(false, "");
    engine.RunFor(0.5f, kDt);
    // If the count could reach -1, the next start would only bring it back to 0 and the indicator
    // would stay hidden.
    EXPECT_EQ(overlay->RetainCount(), 0);
    overlay->ShowConnection(true, "again");
    EXPECT_TRUE(Connection()->activeSelf());
}

TEST_F(ScreenMessageTest, DisposeStopsPendingWarningsAndTheSlide) {
    overlay->ShowMessage("a");
    overlay->ShowWarning("late", 1);
    overlay->Dispose();
    EXPECT_FALSE(overlay->IsSliding());
    // No frame has run since the message was added, so the column still stands below its resting
    // place. A slide that went on would change this value.
    float y = Column()->anchoredPosition().y;
    engine.RunFor(1.5f, kDt);
    // At 1.5 s the warning due after 1 s would have made two messages, while "a" is still within
    // its 3 s.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Column()->anchoredPosition().y, y);
}

// Builds the icon by hand with one radio and one wave, using round times that make the expected
// alphas easy to work out.
struct ConnectingIconTest : ::testing::Test {
    Engine engine;
    ConnectingIcon* icon = nullptr;
    CanvasGroup* radio = nullptr;
    CanvasGroup* wave = nullptr;

    void SetUp() override {
        GameObject* object = GameObject::Create<RectTransform>("icon");
        icon = object->AddComponent<ConnectingIcon>();
        radio = GameObject::Create<RectTransform>("radio", object->transform())->AddComponent<CanvasGroup>();
        wave = GameObject::Create<RectTransform>("wave", object->transform())->AddComponent<CanvasGroup>();
        icon->_radioIcon = radio;
        icon->_waveIcons = {wave};
        // Delays are matched to the wave icons by index, so both lists need the same length.
        icon->_waveDelays = {0.0f};
        icon->_radioDelay = 0.5f;
        icon->_radioFadeInTime = 0.5f;
        icon->_waveFadeTime = 0.2f;
        icon->_waveStayTime = 0.3f;
        icon->_waveFullPeriod = 1.0f;
        // The object starts inactive, so that Show is what activates it.
        object->SetActive(false);
    }
};

TEST_F(ConnectingIconTest, TheRadioFadesInAfterItsDelayAndTheWavesPulse) {
    struct Case {
        float t;
        // No value means that the element's time has not come yet, which is different from an
        // alpha of 0.
        std::optional<float> radio, wave;
    };
    // The radio fades in from 0.5 to 1.0 s, so at 0.75 s it has (0.75 - 0.5) / 0.5 = 0.5. The
    // waves begin after that and repeat each second: 0.2 s in, 0.3 s full, 0.2 s out, then 0 until
    // the period ends. At 1.6 s a wave is 0.6 s into its period, with 0.1 s of its fade-out left,
    // which gives 0.1 / 0.2 = 0.5.
    const Case cases[] = {
        {0.25f, std::nullopt, std::nullopt},
        {0.75f, 0.5f, std::nullopt},
        {1.0f, 1.0f, std::nullopt},
        {1.1f, 1.0f, 0.5f},
        {1.4f, 1.0f, 1.0f},
        {1.6f, 1.0f, 0.5f},
        {1.8f, 1.0f, 0.0f},
        {2.1f, 1.0f, 0.5f},  // the next period
    };
    for (const Case& c : cases) {
        auto r = icon->RadioAlphaAt(c.t);
        auto w = icon->WaveAlphaAt(0, c.t);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(r.has_value(), c.radio.has_value()) << c.t;
        ASSERT_EQ(w.has_value(), c.wave.has_value()) << c.t;
        if (r) {
            EXPECT_NEAR(*r, *c.radio, 1e-4f) << c.t;
        }
        if (w) {
            EXPECT_NEAR(*w, *c.wave, 1e-4f) << c.t;
        }
    }
    // A later wave waits for its own delay.
    icon->_waveDelays = {0.3f};
    EXPECT_FALSE(icon->WaveAlphaAt(0, 1.2f));
    // With the delay the wave starts at 1.0 + 0.3 = 1.3 s, so at 1.4 s it is halfway through its
    // 0.2 s fade-in.
    EXPECT_NEAR(*icon->WaveAlphaAt(0, 1.4f), 0.5f, 1e-4f);
}

TEST_F(ConnectingIconTest, ShowingStartsTheClockAndTheFramesApplyTheAlphas) {
    // Full alphas beforehand make it visible that Show itself sets both to 0.
    radio->SetAlpha(1);
    wave->SetAlpha(1);
    engine.RunFor(0.5f, 0.05f);  // the clock starts at the show, not at creation
    icon->Show(true);
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_EQ(radio->alpha(), 0.0f);
    EXPECT_EQ(wave->alpha(), 0.0f);
    engine.RunFor(0.75f, 0.05f);
    EXPECT_NEAR(radio->alpha(), 0.5f, 0.051f);
    engine.RunFor(0.35f, 0.05f);  // t = 1.1
    EXPECT_EQ(radio->alpha(), 1.0f);
    // One frame of 0.05 s changes a wave in its 0.2 s fade by 0.25, so the tolerance allows for
    // being one frame off.
    EXPECT_NEAR(wave->alpha(), 0.5f, 0.26f);
    icon->Show(false);
    EXPECT_FALSE(icon->gameObject()->activeSelf());
    EXPECT_FALSE(icon->StartTime());
}

}  // namespace
