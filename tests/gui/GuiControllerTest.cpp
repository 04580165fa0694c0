/*
 * Times how windows open and close under cross-fades, animators and stepped clips, then checks the
 * fading base class and the popup tween by themselves. The window tests show a dialog through the
 * manager, run the engine to just before and just after the expected end, and look at the opened
 * count and at whether the object has gone inactive. The fixture registers templates whose child
 * body carries the animation components. The last three tests use no GUI rig: each makes its own
 * engine and bare objects.
 */
#include "GuiFixture.h"

#include "gui/GentleAnimation.h"
#include "gui/GuiPopupTweener.h"
#include "platform/Errors.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CanvasGroup.h"

namespace guitest {
namespace {

// Builds an idle state plus one state per trigger. The transitions have an empty source name
// instead of Idle, because close also has to fire while the window stands in Open.
platform::AnimatorControllerPtr WindowAnimations(float openLength, float closeLength) {
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddClip({"idle", 1.0f, true, {}});
    c->AddClip({"open", openLength, false, {}});
    c->AddClip({"close", closeLength, false, {}});
    c->AddState({"Idle", "idle", 1.0f, ""});
    c->AddState({"Open", "open", 1.0f, ""});
    c->AddState({"Close", "close", 1.0f, ""});
    c->AddTriggerTransition("", "Open", "open");
    c->AddTriggerTransition("", "Close", "close");
    return c;
}

class AnimatedDialog final : public TestWindow {
public:
    // The base constructor has already chosen no animation, so this assignment in the derived
    // constructor is the one that lasts.
    AnimatedDialog() { _animationType = AnimationType::Animator; }
};
class GentleDialog final : public TestWindow {
public:
    GentleDialog() { _animationType = AnimationType::GentleAnimation; }
};
class PinnedDialog final : public TestWindow {};
class FailingScreen final : public TestWindow {
    // Throws before reaching the base set-up, so inits is not raised and OnOpen is not assigned
    // for this window.
    void Init() override { throw platform::InvalidOperationError("set-up failed"); }
};

struct ControllerTest : GuiTest {
    void SetUp() override {
        // The base set-up comes first because it builds the pool that the registrations below
        // write to.
        GuiTest::SetUp();
        RegisterWindow<AnimatedDialog>(*rig.pool, [](AnimatedDialog&, GameObject& root) {
            auto* body = GameObject::Create<platform::ui::RectTransform>("Body", root.transform());
            body->AddComponent<platform::Animator>(WindowAnimations(1.0f, 0.5f));
        });
        RegisterWindow<GentleDialog>(*rig.pool, [](GentleDialog&, GameObject& root) {
            auto* body = GameObject::Create<platform::ui::RectTransform>("Body", root.transform());
            auto* animation = body->AddComponent<platform::ui::Animation>();
            auto clip = std::make_shared<platform::ui::AnimationClip>("show");
            clip->SetCurve("", platform::ui::AnimatedProperty::LocalScaleX,
                           platform::ui::AnimationCurve::Linear(0, 0, 1, 1));
            // The order of adding matters: show becomes clip 0, used for opening, and hide becomes
            // clip 1, used for closing.
            animation->AddClip(clip);
            auto hide = std::make_shared<platform::ui::AnimationClip>("hide");
            // Scale goes from 1 at time 0 to 0 at half a second, so closing takes half as long as
            // opening.
            hide->SetCurve("", platform::ui::AnimatedProperty::LocalScaleX,
                           platform::ui::AnimationCurve::Linear(0, 1, 0.5f, 0));
            animation->AddClip(hide);
            // Added last, when the Animation beside it already holds both clips.
            body->AddComponent<kelvane::utils::GentleAnimation>();
        });
        // The template brings its own canvas at order 40, and the flag tells the manager to leave
        // that number alone.
        RegisterWindow<PinnedDialog>(*rig.pool, [](PinnedDialog& w, GameObject& root) {
            root.AddComponent<platform::ui::Canvas>()->SetSortingOrder(40);
            w.forceNoAutoSorting = true;
        });
        RegisterWindow<FailingScreen>(*rig.pool);
    }
    // Reads inactivity as being pooled. That holds for windows closed in the normal way, but one
    // marked not to be destroyed on close is inactive too and stays under the canvas.
    bool InPool(platform::Component* c) const { return !c->gameObject()->activeSelf(); }
};

TEST_F(ControllerTest, ACrossFadeOpensInAQuarterSecond) {
    auto* dialog = static_cast<FadingDialog*>(gui().Show<FadingDialog>());
    EXPECT_FLOAT_EQ(dialog->Alpha(), 0.0f);
    // The fade takes 0.25 s, so 0.2 s falls short of the end and the further 0.1 s passes it.
    engine.RunFor(0.2f);
    EXPECT_EQ(dialog->opened, 0);
    EXPECT_TRUE(dialog->InTransition());
    engine.RunFor(0.1f);
    EXPECT_EQ(dialog->opened, 1);
    EXPECT_TRUE(dialog->IsDialogOpened());
    EXPECT_FLOAT_EQ(dialog->Alpha(), 1.0f);

    gui().Close(dialog);
    EXPECT_FALSE(InPool(dialog));  // fading out
    engine.RunFor(0.3f);
    EXPECT_TRUE(InPool(dialog));
    EXPECT_FALSE(dialog->IsDialogOpened());
}

TEST_F(ControllerTest, ClosingACrossFadeInTheFrameItOpenedNeverOpensIt) {
    auto* dialog = static_cast<FadingDialog*>(gui().Show<FadingDialog>());
    gui().Close(dialog);
    // Closing before the first frame puts alpha to full at once, so the fade-out has something to
    // fade from, and the opening callback is skipped.
    EXPECT_FLOAT_EQ(dialog->Alpha(), 1.0f);
    engine.RunFor(0.35f);
    EXPECT_EQ(dialog->opened, 0);
    EXPECT_TRUE(InPool(dialog));
    EXPECT_FLOAT_EQ(dialog->Alpha(), 0.0f);
}

TEST_F(ControllerTest, AnAnimatorWindowWaitsForItsClipsAndClosesAtOnceWhileOpening) {
    auto* dialog = static_cast<AnimatedDialog*>(gui().Show<AnimatedDialog>());
    // The open clip lasts 1 s: 0.9 s is too early and 1.05 s is enough. Closing works the same way
    // with its 0.5 s clip, checked at 0.4 s and 0.55 s.
    engine.RunFor(0.9f);
    EXPECT_EQ(dialog->opened, 0);
    engine.RunFor(0.15f);
    EXPECT_EQ(dialog->opened, 1);

    gui().Close(dialog);
    engine.RunFor(0.4f);
    EXPECT_FALSE(InPool(dialog));
    engine.RunFor(0.15f);
    EXPECT_TRUE(InPool(dialog));

    auto* again = gui().Show<AnimatedDialog>();
    ASSERT_EQ(again, dialog);
    engine.RunFor(0.2f);
    // Only 0.2 s into the open clip the window is not open yet, so closing skips the close clip
    // and pools it without another tick.
    gui().Close(again);
    EXPECT_TRUE(InPool(again));
}

TEST_F(ControllerTest, AnimationTimeIsTheLongestMatchingClipOverTheSpeed) {
    auto* dialog = static_cast<AnimatedDialog*>(gui().Show<AnimatedDialog>(DisplayMode::Dialog));
    auto* second = GameObject::Create<platform::ui::RectTransform>("Second", dialog->transform());
    auto* extra = second->AddComponent<platform::Animator>(WindowAnimations(0.6f, 0.2f));
    auto* first = dialog->transform()->GetChild(0)->gameObject()->GetComponent<platform::Animator>();
    // Showing the dialog may have left this trigger set, as no frame has run to use it up.
    // Clearing it makes the check below speak only for GetAnimationTime.
    first->ResetTrigger("open");
    // The open clips last 1.0 s and 0.6 s; the longer one at speed 2 gives 0.5 s. With false as
    // the last argument the triggers stay unset, yet the speed is still written to the animators.
    EXPECT_FLOAT_EQ(dialog->GetAnimationTime("open", 2.0f, false), 0.5f);
    EXPECT_FALSE(first->IsTriggerSet("open"));
    EXPECT_FALSE(extra->IsTriggerSet("open"));
    EXPECT_FLOAT_EQ(extra->speed(), 2.0f);
    // A name that matches no clip gives a time of zero instead of an error.
    EXPECT_FLOAT_EQ(dialog->GetAnimationTime("missing", 1.0f, true), 0.0f);
}

TEST_F(ControllerTest, AGentleAnimationSteps30FramesAndFinishesOnThe31st) {
    auto* dialog = static_cast<GentleDialog*>(gui().Show<GentleDialog>());
    auto* gentle = dialog->transform()->GetChild(0)->gameObject()->GetComponent<kelvane::utils::GentleAnimation>();
    ASSERT_NE(gentle, nullptr);
    EXPECT_EQ(gentle->FramesCount(), 30);  // clip 0 of 1 s, played from the first showing on
    int steps = 0;
    // The limit of 100 ends the loop with a failed check, not a hang, if the dialog does not open.
    while (dialog->opened == 0 && steps < 100) {
        engine.Tick(1.0f / 30.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 31);
    EXPECT_NEAR(gentle->transform()->localScale().x, 1.0f, 1e-4f);

    gui().Close(dialog);  // clip 1 (0.5 s: 15 frames) closes it
    // 0.45 s is 13.5 frames' worth at 30 per second, short of the 15 that the clip needs; the next
    // 0.1 s goes past them.
    engine.RunFor(0.45f, 1.0f / 30.0f);
    EXPECT_FALSE(InPool(dialog));
    engine.RunFor(0.1f, 1.0f / 30.0f);
    EXPECT_TRUE(InPool(dialog));

    std::string percent;
    // Switches the pooled window's root back on directly, without a showing, so that the component
    // can run by itself.
    gentle->transform()->parent()->gameObject()->SetActive(true);
    // Half of hide's 15 frames is 7.5. After 0.2 s about 6 frames have played and the callback is
    // silent; after 0.3 s about 9 have, and it has been called with the clip's name.
    gentle->SetOnPercentPlayed([&](const std::string& name) { percent = name; }, 0.5f);
    gentle->Play("hide", nullptr);
    engine.RunFor(0.2f, 1.0f / 30.0f);
    EXPECT_EQ(percent, "");
    engine.RunFor(0.1f, 1.0f / 30.0f);
    EXPECT_EQ(percent, "hide");
}

TEST_F(ControllerTest, ForceNoAutoSortingKeepsTheTemplateOrder) {
    auto* dialog = static_cast<PinnedDialog*>(gui().Show<PinnedDialog>());
    EXPECT_EQ(dialog->SortingOrder(), 40);
    EXPECT_EQ(dialog->OwnCanvas()->sortingOrder(), 40);
    // The pinned order counts towards the manager's maximum although the manager did not hand it
    // out.
    EXPECT_EQ(gui().GetCurrentMaxSortingOrder(), 40);
}

TEST_F(ControllerTest, AFailingInitIsReportedAndTheWindowStillShows) {
    auto* screen = gui().Show<FailingScreen>(DisplayMode::Screen);
    EXPECT_NE(screen, nullptr);
    // The exception ends up in the log and does not reach the caller of Show, which still gets its
    // window.
    EXPECT_TRUE(log.Has(platform::LogType::Exception, "set-up failed"));
}

TEST_F(ControllerTest, DisableAnimationSkipsTransitions) {
    auto* dialog = static_cast<FadingDialog*>(gui().Show<FadingDialog>());
    // Called while the opening fade is still running, so the close that follows is immediate. The
    // setting lives on the window object and so survives its trip through the pool.
    dialog->DisableAnimation();
    gui().Close(dialog);
    EXPECT_TRUE(InPool(dialog));
    auto* again = static_cast<FadingDialog*>(gui().Show<FadingDialog>());
    EXPECT_EQ(again, dialog);
    EXPECT_EQ(again->opened, 1);  // opened at once, animation stays off
}

TEST(CanvasGroupBaseTest, VisibilityFollowsAlphaAndHideAlpha) {
    platform::Engine engine;
    auto* object = GameObject::Create<platform::ui::RectTransform>("W");
    auto* group = object->AddComponent<platform::ui::CanvasGroup>();
    // DialogA serves here as a concrete class with the fading base; it is added after the group
    // that it controls.
    auto* window = object->AddComponent<DialogA>();
    window->m_HideAlpha = 0.2f;
    struct Case {
        bool value, raycasts, complete;
        float alpha;
        bool blocks, visible;
    };
    // Hiding goes to the hide alpha of 0.2, or to 0 when complete is set. The first row asks for
    // raycasts yet gets none, because a hidden window does not block them.
    const Case cases[] = {
        {false, true, false, 0.2f, false, false},
        {false, false, true, 0.0f, false, false},
        {true, true, false, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        window->SetVisible(c.value, c.raycasts, c.complete);
        EXPECT_FLOAT_EQ(group->alpha(), c.alpha);
        EXPECT_EQ(group->blocksRaycasts(), c.blocks);
        EXPECT_EQ(window->Visible(), c.visible);
    }
    object->SetActive(false);
    // Alpha is still 1 from the last case, so being inactive is enough to count as not visible.
    EXPECT_FALSE(window->Visible());
}

TEST(CanvasGroupBaseTest, LerpFadesApproachAndInvalidTypesClear) {
    platform::Engine engine;
    auto* object = GameObject::Create<platform::ui::RectTransform>("W");
    object->AddComponent<platform::ui::CanvasGroup>()->SetAlpha(0.0f);
    auto* window = object->AddComponent<DialogA>();
    bool done = false;
    // A lerp covers part of the remaining gap at each step and by itself would only come near 1.
    // Exact equality and the callback require the fade to finish by setting its target.
    window->CrossFadeAlpha(1.0f, 10.0f, 0.0f, kelvane::ui::UICanvasGroupBase::TransitionType::Lerp, [&] { done = true; });
    engine.RunFor(1.0f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(window->Alpha(), 1.0f);
    window->CrossFadeAlpha(1.0f, 1.0f, 0.0f, kelvane::ui::UICanvasGroupBase::TransitionType(7), nullptr);
    // Starts from 0.5 so that the zero read after the tick can come only from the fade step, which
    // clears alpha for a type it does not know, even with a target of 1.
    window->SetAlpha(0.5f);
    engine.Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(window->Alpha(), 0.0f);
}

TEST(PopupTweenerTest, ElementsPopOneAfterAnother) {
    platform::Engine engine;
    auto* root = GameObject::Create("Popup");
    auto* tweener = root->AddComponent<GuiPopupTweener>();
    auto* a = GameObject::Create("A", root->transform());
    auto* b = GameObject::Create("B", root->transform());
    auto* hidden = GameObject::Create("Hidden", root->transform());
    hidden->SetActive(false);
    tweener->elements = {a->transform(), b->transform(), hidden->transform()};
    tweener->StartOpenTween();
    // The first element starts at scale 0.3 right away, while the second is held at 0 until its
    // turn.
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 0.3f);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 0.0f);
    // Just past the second element's start at 0.3 s, so it has jumped from 0 to its starting scale
    // of about 0.3.
    engine.RunFor(0.32f);
    EXPECT_GT(b->transform()->localScale().x, 0.29f);  // started after 0.3 s
    engine.RunFor(1.0f);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(hidden->transform()->localScale().x, 1.0f);  // inactive elements are left alone
}

}  // namespace
}  // namespace guitest
