/*
 * Covers the manager's window stack from showing to closing: what each display mode does to the
 * windows beneath, how the backdrop and sorting orders follow the top dialog, and which events are
 * raised in which order. Most tests show windows, compare the stack, listed from bottom to top,
 * and then close something and compare again. Back key tests also press a key and tick, as input
 * is handled per frame. The fade tests go through the contract that the manager publishes, not
 * through the manager itself.
 */
#include "GuiFixture.h"

#include "gui/Modal.h"
#include "platform/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Selectable.h"

namespace guitest {
namespace {

using tarnwick::common::Modules;

TEST_F(GuiTest, PublishesItsContractInTheModuleContainer) {
    auto contract = Modules::All().Resolve<CGUI>();
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->GuiManager.Value().Get(), rig.manager);
}

TEST_F(GuiTest, AScreenClosesThePreviousScreenAndBecomesTop) {
    std::vector<GuiControllerBase*> tops;
    auto sub = gui().TopChanged().Subscribe([&](GuiControllerBase* const& top) { tops.push_back(top); });
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    auto* game = gui().Show<GameScreen>(DisplayMode::Screen);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(gui().StackWindows(), (std::vector<GuiControllerBase*>{game}));
    // The pointer to the closed screen can still be used because the window was pooled and not
    // destroyed.
    EXPECT_FALSE(lobby->gameObject()->activeSelf());  // back in the pool
    EXPECT_EQ(lobby->transform()->parent(), rig.pool->transform());
    ASSERT_FALSE(tops.empty());
    // Only the last report is compared, as the first screen raised one of its own.
    EXPECT_EQ(tops.back(), game);
}

TEST_F(GuiTest, ANewScreenGoesBeneathAPersistentOverlay) {
    auto* overlay = gui().Show<Overlay>(DisplayMode::Persistent);
    // Listening starts after the overlay is shown, so its own arrival on top is not counted.
    int topChanges = 0;
    auto sub = gui().TopChanged().Subscribe([&](GuiControllerBase* const&) { ++topChanges; });
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    EXPECT_EQ(gui().GetStackLast(), overlay);
    EXPECT_EQ(gui().StackWindows(), (std::vector<GuiControllerBase*>{lobby, overlay}));
    EXPECT_EQ(topChanges, 0);
    // A lower sibling index means drawn earlier, so the order under the canvas agrees with the
    // order in the stack.
    EXPECT_LT(Index(lobby), Index(overlay));
    // The next screen replaces the lobby, still beneath the overlay.
    auto* game = gui().Show<GameScreen>(DisplayMode::Screen);
    EXPECT_EQ(gui().StackWindows(), (std::vector<GuiControllerBase*>{game, overlay}));
}

TEST_F(GuiTest, DialogsStackWithSortingOrdersAndTheBackdropBeneathTheTop) {
    auto* d1 = gui().Show<DialogA>(DisplayMode::DialogAddFront);
    auto* d2 = gui().Show<DialogB>(DisplayMode::DialogAddFront);
    auto* c1 = static_cast<GuiController*>(d1);
    auto* c2 = static_cast<GuiController*>(d2);
    // Orders go up in steps of two, which leaves a free number under each dialog: the backdrop
    // takes 3 beneath the second dialog and 1 beneath the first.
    EXPECT_EQ(c1->SortingOrder(), 2);
    EXPECT_EQ(c2->SortingOrder(), 4);
    EXPECT_TRUE(d1->IsHidden());
    // A covered dialog is hidden by switching off its canvas, whereas a covered screen is moved
    // aside.
    EXPECT_FALSE(d1->OwnCanvas()->enabled());
    ASSERT_NE(gui().ModalObject(), nullptr);
    EXPECT_EQ(ModalIndex() + 1, Index(d2));
    auto* modalCanvas = gui().ModalObject()->GetComponent<platform::ui::Canvas>();
    ASSERT_NE(modalCanvas, nullptr);
    EXPECT_EQ(modalCanvas->sortingOrder(), d2->OwnCanvas()->sortingOrder() - 1);

    gui().Close(d2, true);
    EXPECT_FALSE(d1->IsHidden());
    EXPECT_TRUE(d1->OwnCanvas()->enabled());
    EXPECT_EQ(ModalIndex() + 1, Index(d1));
    // The same canvas pointer is read before and after the close: the one backdrop moves down to
    // the next dialog and is not built anew.
    EXPECT_EQ(modalCanvas->sortingOrder(), d1->OwnCanvas()->sortingOrder() - 1);
    EXPECT_EQ(gui().ModalObject()->GetComponent<Modal>()->Dialog(), d1);
}

struct SortedRigTest : GuiTest {
    GuiRigDef RigDef() const override {
        GuiRigDef def;
        // Dialog orders are counted from the static canvas, so with 10 here the first dialog sorts
        // at 12 and the second at 14.
        def.staticSortingOrder = 10;
        return def;
    }
};

TEST_F(SortedRigTest, DialogCanvasesSortAboveTheStaticCanvas) {
    auto* d1 = gui().Show<DialogA>(DisplayMode::DialogAddFront);
    auto* d2 = gui().Show<DialogB>(DisplayMode::Dialog);
    EXPECT_EQ(d1->OwnCanvas()->sortingOrder(), 12);
    EXPECT_EQ(d2->OwnCanvas()->sortingOrder(), 14);
    EXPECT_TRUE(d2->OwnCanvas()->overrideSorting());
}

TEST_F(SortedRigTest, DialogCloseOthersClosesEveryOtherDialogAndResetsItsOrder) {
    auto* d1 = gui().Show<DialogA>(DisplayMode::DialogAddFront);
    auto* d2 = gui().Show<DialogB>(DisplayMode::DialogCloseOthers);
    EXPECT_EQ(gui().StackWindows(), (std::vector<GuiControllerBase*>{d2}));
    EXPECT_FALSE(d1->gameObject()->activeSelf());
    // Gets 12 and not 14: closing the other dialog frees its number before this one is sorted.
    EXPECT_EQ(d2->OwnCanvas()->sortingOrder(), 12);
    EXPECT_EQ(ModalIndex() + 1, Index(d2));
}

TEST_F(GuiTest, DialogHideScreenHidesTheScreenUntilTheLastDialogCloses) {
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    auto* dialog = gui().Show<DialogA>(DisplayMode::DialogHideScreen);
    EXPECT_TRUE(lobby->IsHidden());
    // The hidden screen is pushed 5000 units sideways and comes back to zero when the last dialog
    // closes.
    EXPECT_EQ(Rect(lobby)->anchoredPosition(), glm::vec2(5000, 0));
    gui().Close(dialog, true);
    EXPECT_EQ(gui().ModalObject(), nullptr);
    EXPECT_FALSE(lobby->IsHidden());
    EXPECT_EQ(Rect(lobby)->anchoredPosition(), glm::vec2(0, 0));
}

TEST_F(GuiTest, APlainDialogLeavesTheOneBelowVisible) {
    auto* d1 = gui().Show<DialogA>(DisplayMode::DialogAddFront);
    // The plain mode leaves the dialog below showing, where DialogAddFront would have hidden it.
    gui().Show<DialogB>(DisplayMode::Dialog);
    EXPECT_FALSE(d1->IsHidden());
    EXPECT_TRUE(gui().ModalWindowOpened());
    EXPECT_TRUE(gui().HasOpenWindows());
}

TEST_F(GuiTest, OpenedGuiKeepsTheTenNewestNames) {
    // Repeated names are kept as separate entries. With GameScreen there are eleven showings, so
    // the oldest drops out and nine LobbyScreen entries stay behind the newest name, which is at
    // the front.
    for (int i = 0; i < 10; ++i) gui().Show<LobbyScreen>(DisplayMode::Screen);
    gui().Show<GameScreen>(DisplayMode::Screen);
    EXPECT_EQ(gui().OpenedGui().size(), 10u);
    EXPECT_EQ(gui().LastOpenedGui(), "GameScreen");
    EXPECT_EQ(gui().OpenedGui().back(), "LobbyScreen");
}

TEST_F(GuiTest, ShowRunsInitMethodThenRaisesTheStackEvent) {
    std::vector<std::string> order;
    auto sub = gui().OnGuiStackChanged().Subscribe(
        [&](GuiControllerBase* const&, const bool& shown) { order.push_back(shown ? "shown" : "closed"); });
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen, [&](LobbyScreen*) { order.push_back("init"); });
    // The caller's initMethod runs before the event, so listeners see a window that is already
    // prepared.
    EXPECT_EQ(order, (std::vector<std::string>{"init", "shown"}));
    // TryGetOrCreate hands back the stacked one without calling initMethod.
    EXPECT_EQ(gui().TryGetOrCreate<LobbyScreen>(DisplayMode::Screen, [&](LobbyScreen*) { order.push_back("again"); }),
              lobby);
    // Still two entries: finding the stacked window raises no stack event either.
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(GuiTest, TheBackKeyClosesTheTopDialogButNotAScreen) {
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    int heard = 0;
    auto sub = gui().OnBackButton().Subscribe([&] { ++heard; });
    platform::Input::PressKey(platform::Input::KeyCode::Escape);
    Frames(2);  // the press counts in exactly one frame
    // Listeners hear the key even when the top is a screen that will not close.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(gui().GetStackLast(), lobby);

    auto* dialog = gui().Show<DialogA>(DisplayMode::DialogAddFront);
    platform::Input::PressKey(platform::Input::KeyCode::Escape);
    Frames();
    EXPECT_EQ(gui().TryGet<DialogA>(), nullptr);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(gui().GetStackLast(), lobby);
}

// Whoever listens to the back key hears it while the stack is still as the player saw it, and can
// keep the stack from acting on that press.
TEST_F(GuiTest, BackKeyListenersHearThePressBeforeTheStackHandlesIt) {
    auto* dialog = gui().Show<DialogA>(DisplayMode::DialogAddFront);
    std::vector<GuiControllerBase*> topsHeard;
    bool swallow = false;
    auto sub = gui().OnBackButton().Subscribe([&] {
        // Records the top from inside the handler; finding the dialog there shows that the stack
        // has not acted yet.
        topsHeard.push_back(gui().GetStackLast());
        // Blocking from inside the handler has to count for this very press, so the manager must
        // look at the flag after it has told its listeners, not before.
        if (swallow) gui().DisableBackButtonProcessing(true);
    });

    swallow = true;
    platform::Input::PressKey(platform::Input::KeyCode::Escape);
    Frames();
    EXPECT_EQ(topsHeard, (std::vector<GuiControllerBase*>{dialog}));
    EXPECT_EQ(gui().GetStackLast(), dialog);  // kept

    swallow = false;
    gui().DisableBackButtonProcessing(false);
    // The key is let go and a frame passes, so that the next call counts as a new press.
    platform::Input::ReleaseKey(platform::Input::KeyCode::Escape);
    Frames();
    platform::Input::PressKey(platform::Input::KeyCode::Escape);
    Frames();
    EXPECT_EQ(topsHeard, (std::vector<GuiControllerBase*>{dialog, dialog}));
    EXPECT_EQ(gui().TryGet<DialogA>(), nullptr);
}

TEST_F(GuiTest, BackKeyBlockingRespectsPriority) {
    struct Step {
        bool value;
        int priority;
        bool disabledAfter;
    };
    // Unblocking needs at least the priority that blocked. The block at 5 ignores 3 and yields to
    // 5; the block at 7 then ignores 6 and is still in force when the loop ends.
    const Step steps[] = {{true, 5, true}, {false, 3, true}, {false, 5, false}, {true, 7, true}, {false, 6, true}};
    for (const Step& s : steps) {
        gui().DisableBackButtonProcessing(s.value, s.priority);
        EXPECT_EQ(gui().BackButtonProcessingDisabled(), s.disabledAfter) << s.value << " @" << s.priority;
    }
    // Without a priority the call lifts even the block at 7.
    gui().DisableBackButtonProcessing(false);  // no priority check
    EXPECT_FALSE(gui().BackButtonProcessingDisabled());

    gui().Show<DialogA>(DisplayMode::DialogAddFront);
    gui().DisableBackButtonProcessing(true);
    platform::Input::PressKey(platform::Input::KeyCode::Escape);
    Frames();
    EXPECT_NE(gui().TryGet<DialogA>(), nullptr);
}

TEST_F(GuiTest, CloseAllExceptKeepsTheListedClassesAndReportsTheRest) {
    // Both windows are shown before the handlers are attached, so events holds only what
    // CloseAllExcept causes.
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    auto* cheats = gui().Show<CheatsScreen>(DisplayMode::Persistent);
    std::vector<std::string> events;
    auto s1 = gui().OnGuiStackChanged().Subscribe([&](GuiControllerBase* const& w, const bool& shown) {
        events.push_back(std::string(w == lobby ? "lobby" : "other") + (shown ? "+" : "-"));
    });
    auto s2 = gui().TopChanged().Subscribe(
        [&](GuiControllerBase* const& top) { events.push_back(top == cheats ? "top:cheats" : "top:other"); });
    gui().CloseAllExcept({GuiType::Of<CheatsScreen>()});
    // The stack event comes before the report of the top. That report is sent although the top is
    // the same window as before.
    EXPECT_EQ(events, (std::vector<std::string>{"lobby-", "top:cheats"}));
    EXPECT_EQ(gui().StackWindows(), (std::vector<GuiControllerBase*>{cheats}));
}

TEST_F(GuiTest, AClassWithoutATemplateShowsNothing) {
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    EXPECT_EQ(gui().Show<NoTemplateScreen>(DisplayMode::Screen), nullptr);
    EXPECT_TRUE(log.Has(platform::LogType::Error, "No such gui in GuiPool: guitest::NoTemplateScreen"));
    // A screen would normally close the one before it. The lobby is still stacked, so the failed
    // lookup has to end the showing before anything is closed.
    EXPECT_EQ(gui().StackWindows(), (std::vector<GuiControllerBase*>{lobby}));
    // Only the lobby's name is recorded; a failed showing leaves no entry.
    EXPECT_TRUE(gui().OpenedGui().size() == 1u);
}

TEST_F(GuiTest, ClosingAWindowThatIsNotStackedOnlyWarns) {
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    gui().Close(lobby, false);
    // The first close took the window off the stack, so this one finds nothing to remove and gives
    // a warning. A null window is treated more strictly and throws.
    gui().Close(lobby, false);
    EXPECT_TRUE(log.Has(platform::LogType::Warning, "Cannot close screen LobbyScreen. It's not in the GUI stack"));
    EXPECT_THROW(gui().Close(nullptr), platform::ArgumentNullError);
}

TEST_F(GuiTest, ClosedWindowsAreReusedAndSetUpOnEveryShowing) {
    auto* first = gui().Show<LobbyScreen>(DisplayMode::Screen);
    EXPECT_EQ(static_cast<LobbyScreen*>(first)->inits, 1);
    gui().Close(first, true);
    auto* second = gui().Show<LobbyScreen>(DisplayMode::Screen);
    EXPECT_EQ(second, first);
    // The counter belongs to the reused object, so it goes on from 1 to 2.
    EXPECT_EQ(static_cast<LobbyScreen*>(second)->inits, 2);
    // A second copy while the first is shown also gets its set-up.
    auto* other = gui().Show<LobbyScreen>(DisplayMode::Persistent);
    EXPECT_NE(other, first);
    EXPECT_EQ(static_cast<LobbyScreen*>(other)->inits, 1);
}

TEST_F(GuiTest, AReusedDialogAndBackdropSpanTheWholeScreenAgain) {
    // A dialog keeps the canvas it got on its first showing; back in the pool that canvas is a
    // root of its own, so spawning lays it out as a screen. Shown again, it still spans the root.
    const auto rootRect = rig.staticCanvas->CanvasRect();
    // The first round creates the dialog's canvas; the second and third show the reused copy that
    // already has one, which is where a wrong layout would appear.
    for (int showing = 0; showing < 3; ++showing) {
        auto* dialog = gui().Show<DialogA>();
        const auto rect = static_cast<platform::ui::RectTransform*>(dialog->transform())->rect();
        EXPECT_EQ(rect.size(), rootRect.size()) << "showing " << showing;
        const auto backdrop = static_cast<platform::ui::RectTransform*>(gui().ModalObject()->transform())->rect();
        EXPECT_EQ(backdrop.size(), rootRect.size()) << "showing " << showing;
        gui().Close(dialog, false);
        // Lets a frame pass while the dialog is in the pool, so the next round starts from a
        // settled state.
        engine.Tick(1.0f / 60.0f);
    }
}

// A class of its own, because the test itself registers it inside a construction scope.
class ScenePreloadedScreen final : public TestWindow {};

TEST_F(GuiTest, AWindowPreloadedWhileTheSceneIsBuiltIsSetUpOnItsFirstShowing) {
    {
        // The inner block ends this scope before the window is shown, so the copy is preloaded
        // while the scene is being built and shown afterwards.
        platform::ConstructionScope scene;
        RegisterWindow<ScenePreloadedScreen>(*rig.pool, nullptr, 1);
    }
    auto* shown = static_cast<ScenePreloadedScreen*>(gui().Show<ScenePreloadedScreen>(DisplayMode::Screen));
    ASSERT_NE(shown, nullptr);
    // Exactly one: preloading must neither count as a set-up nor use up the one due at the first
    // showing.
    EXPECT_EQ(shown->inits, 1);
}

TEST_F(GuiTest, DontDestroyWhenCloseOnlyDeactivates) {
    auto* lobby = gui().Show<LobbyScreen>(DisplayMode::Screen);
    lobby->SetDontDestroyWhenClose(true);
    gui().Close(lobby);
    EXPECT_FALSE(lobby->gameObject()->activeSelf());
    // The window keeps its place under the static canvas instead of returning to the pool.
    EXPECT_EQ(lobby->transform()->parent(), rig.staticCanvas->transform());
}

TEST_F(GuiTest, ClickingTheBackdropClosesTheDialogUnlessItIsModal) {
    auto* dialog = static_cast<DialogA*>(gui().Show<DialogA>());
    dialog->SetModal(true);
    auto* modal = gui().ModalObject()->GetComponent<Modal>();
    // Calls the backdrop's handler directly, while the second half presses its button, so the link
    // from button to handler is tested as well.
    modal->OnClicked();
    EXPECT_EQ(gui().TryGet<DialogA>(), dialog);
    dialog->SetModal(false);
    gui().ModalObject()->GetComponent<platform::ui::Button>()->Press();
    EXPECT_EQ(gui().TryGet<DialogA>(), nullptr);
    EXPECT_EQ(gui().ModalObject(), nullptr);
}

// A manager of its own (as a game may derive one) shows a window typed without the full showing.
class ShowingManager final : public GuiManager {
public:
    using GuiManager::UiShow;
};

TEST_F(GuiTest, UiShowShowsTypedWithoutLogNameOrStackEvent) {
    auto* object = GameObject::Create("Manager");
    // A second manager beside the one in the rig, with its own empty stack, so the counts below
    // are not mixed with those of the fixture.
    auto* manager = object->AddComponent<ShowingManager>();
    int stackEvents = 0;
    auto sub = manager->OnGuiStackChanged().Subscribe([&](GuiControllerBase* const&, const bool&) { ++stackEvents; });
    DialogA* dialog = manager->UiShow<DialogA>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(manager->StackWindows(), (std::vector<GuiControllerBase*>{dialog}));
    // No mode was passed, so this is the default of UiShow.
    EXPECT_EQ(dialog->CurrentDisplayMode(), DisplayMode::DialogAddFront);
    EXPECT_EQ(stackEvents, 0);
    EXPECT_TRUE(manager->OpenedGui().empty());
    EXPECT_EQ(manager->UiShow<NoTemplateScreen>(DisplayMode::Screen), nullptr);
}

TEST_F(GuiTest, TryGetCanWaitForTheWindow) {
    DialogA* found = nullptr;
    // The callback writes to a local of this test, so found must outlive the wait. It stays null
    // while no such window is shown.
    gui().TryGet<DialogA>([&](DialogA* d) { found = d; }, true);
    Frames(2);
    EXPECT_EQ(found, nullptr);
    auto* dialog = gui().Show<DialogA>();
    // The waiting request is answered on a frame, not inside Show, so one has to pass before the
    // check.
    Frames();
    EXPECT_EQ(found, dialog);
}

// ---- fades -------------------------------------------------------------------------------------

struct FadeTest : GuiTest {
    // The resolved pointer is a temporary, so the returned reference relies on the container still
    // holding the contract.
    CGUI& cgui() { return *Modules::All().Resolve<CGUI>(); }
    platform::ui::CanvasGroup* cover() { return rig.staticCanvas->FadeCanvasGroup(); }
};

TEST_F(FadeTest, FadesRunOnRealTimeAndBlockInputWhileCovered) {
    // Stops scaled time entirely; a fade driven by it would stay where it is and the callbacks
    // below would not run.
    engine.time().timeScale = 0;
    cgui().IsFadeEffectBlocking.Set(true);
    bool covered = false;
    cgui().DoFadeIn.Fire(FadeInfo{0.5f, [&] { covered = true; }});
    // Input is blocked as soon as the fade is fired, before a frame has run.
    EXPECT_TRUE(cover()->blocksRaycasts());
    // Last among its siblings, the cover is drawn over every other child of the canvas.
    EXPECT_EQ(cover()->transform()->GetSiblingIndex(), rig.staticCanvas->transform()->childCount() - 1);
    engine.RunFor(0.6f);
    EXPECT_TRUE(covered);
    EXPECT_FLOAT_EQ(cover()->alpha(), 1.0f);

    bool uncovered = false;
    cgui().DoFadeOut.Fire(FadeInfo{0.5f, [&] { uncovered = true; }});
    engine.RunFor(0.6f);
    EXPECT_TRUE(uncovered);
    EXPECT_FLOAT_EQ(cover()->alpha(), 0.0f);
    // Once the cover is clear it has to let raycasts through again, or it would go on blocking the
    // interface unseen.
    EXPECT_FALSE(cover()->blocksRaycasts());
}

TEST_F(FadeTest, TwoFadesBackToBackBothFinish) {
    int done = 0;
    // The second fade does not cancel the first: both write alpha until the first ends at 0.3 s,
    // and the second alone carries on to 0.5 s. Each still calls its own callback.
    cgui().DoFadeIn.Fire(FadeInfo{0.3f, [&] { ++done; }});
    cgui().DoFadeOut.Fire(FadeInfo{0.5f, [&] { ++done; }});
    engine.RunFor(0.6f);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(cover()->alpha(), 0.0f);  // the longer fade wrote last
}

TEST_F(FadeTest, WithoutAFadeGroupNothingHappens) {
    // Clears the reference before the fade is requested, leaving the manager without a group to
    // work on.
    rig.staticCanvas->fadeCanvasGroup.Reset();
    bool called = false;
    cgui().DoFadeIn.Fire(FadeInfo{0.1f, [&] { called = true; }});
    engine.RunFor(0.2f);
    // The callback is dropped along with the fade, so code that waits for it gets no call, only
    // the logged error.
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Has(platform::LogType::Error, "No fade canvas group attached"));
}

}  // namespace
}  // namespace guitest

namespace guitest {
TEST_F(GuiTest, MessageCallsOpenTheOverlayOnceAsAPersistentWindow) {
    gui().ShowConnection(true);
    gui().ShowMessage("hello");
    // Gives the overlay requested by the two calls time to appear before the windows are
    // collected.
    Frames(2);
    auto overlays = gui().GetAll<controllers::ScreenMessage>();
    ASSERT_EQ(overlays.size(), 1u);
    // Two calls were made but just one retain is held, and both calls share the same overlay.
    EXPECT_EQ(overlays[0]->RetainCount(), 1);
}
}  // namespace guitest
