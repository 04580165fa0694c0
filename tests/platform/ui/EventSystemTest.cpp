/*
 * Checks how pointer input finds its target and which events that target then receives. Canvases
 * and full-screen surfaces are stacked up, and a log turns each surface's events into strings, so
 * that both the receiver and the order can be compared. Some tests ask Raycast directly what lies
 * under a point. Others send down, move and up calls for a pointer id and read the log afterwards.
 * Taking the log empties it, so consecutive gestures in one test are compared separately.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/Selectable.h"

using namespace uitest;

namespace {

// Collects events from several triggers in one list, which keeps their order across objects. The
// handlers hold a pointer to this log, so it must stay where it is while they are subscribed.
// `bag` is declared after `entries` and is therefore destroyed first.
struct EventLog {
    std::vector<std::string> entries;
    DisposableBag bag;

    // Records every event of `trigger` as "<tag>:<event>".
    void Watch(PointerEventTrigger* trigger, const std::string& tag) {
        // The inner handler copies `tag` and `what` because it outlives this call. `what` may stay
        // a plain pointer, since the names passed below are string literals.
        auto add = [&](Signal<PointerEventData>& signal, const char* what) {
            bag.Add(
                signal.Subscribe([this, tag, what](const PointerEventData&) { entries.push_back(tag + ":" + what); }));
        };
        add(trigger->onPointerDown, "down");
        add(trigger->onPointerUp, "up");
        add(trigger->onPointerClick, "click");
        add(trigger->onBeginDrag, "beginDrag");
        add(trigger->onDrag, "drag");
        add(trigger->onEndDrag, "endDrag");
    }
    // Hands over the entries and leaves an empty list behind, so the next gesture starts afresh.
    std::vector<std::string> Take() { return std::exchange(entries, {}); }
};

struct EventSystemTest : UiTest {
    EventLog log;
    const glm::vec2 centre{540, 960};

    // Creates an image that can be hit, adds a trigger and logs its events under `tag`. The
    // default size covers the whole screen, so surfaces made this way overlap and only their
    // stacking decides which one is hit.
    PointerEventTrigger* Surface(Canvas* canvas, const std::string& tag, glm::vec2 size = {1080, 1920}) {
        auto* trigger =
            MakeImage(tag, canvas->transform(), {0, 0}, size)->gameObject()->AddComponent<PointerEventTrigger>();
        log.Watch(trigger, tag);
        return trigger;
    }
};

TEST_F(EventSystemTest, TheCanvasWithTheHigherSortingOrderTakesThePointer) {
    Canvas* high = MakeCanvas("high", 5);
    Canvas* low = MakeCanvas("low", 0);  // created later, still below
    Surface(high, "high");
    Surface(low, "low");
    Tap(centre);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"high:down", "high:up", "high:click"}));
    // Changing the order at run time must count for the very next tap, without a frame in between.
    low->SetSortingOrder(9);
    Tap(centre);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"low:down", "low:up", "low:click"}));
}

TEST_F(EventSystemTest, WithinACanvasTheLaterSiblingIsOnTopAndOverrideCanvasesSortOnTheirOwn) {
    Canvas* canvas = MakeCanvas("canvas", 0);
    auto* first = Surface(canvas, "first");
    auto* second = Surface(canvas, "second");
    EXPECT_EQ(EventSystem::Current().Raycast(centre).gameObject.Get(), second->gameObject());
    // The first sibling is drawn first and so lies at the bottom, which brings the other surface
    // to the top.
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(EventSystem::Current().Raycast(centre).gameObject.Get(), first->gameObject());

    // A nested canvas that overrides sorting draws above a later root canvas of a lower order.
    Canvas* later = MakeCanvas("later", 1);
    auto* laterSurface = Surface(later, "later");
    EXPECT_EQ(EventSystem::Current().Raycast(centre).gameObject.Get(), laterSurface->gameObject());
    // The dialog hangs under a canvas of order 0, which loses to `later` with order 1. Its own
    // order of 2 wins only because it overrides sorting.
    auto* dialog = GameObject::Create<RectTransform>("dialog", second->transform());
    Rt(dialog)->Stretch();
    auto* dialogCanvas = dialog->AddComponent<Canvas>();
    dialogCanvas->SetOverrideSorting(true);
    dialogCanvas->SetSortingOrder(2);
    dialog->AddComponent<GraphicRaycaster>();
    auto* inDialog = MakeImage("button", dialog->transform(), {0, 0}, {200, 200});
    EXPECT_EQ(EventSystem::Current().Raycast(centre).gameObject.Get(), inDialog->gameObject());
    // Hiding the dialog canvas hides its content from rays.
    dialogCanvas->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current().Raycast(centre).gameObject.Get(), laterSurface->gameObject());
}

TEST_F(EventSystemTest, RaysPassThroughWhatDoesNotBlockThem) {
    Canvas* canvas = MakeCanvas("canvas");
    Surface(canvas, "below");
    auto* above = Surface(canvas, "above");
    struct Case {
        const char* name;
        std::function<void()> apply, undo;
    };
    auto* group = above->gameObject()->AddComponent<CanvasGroup>();
    // The group starts disabled so that it plays no part in the cases that are not about it.
    group->SetEnabled(false);
    auto* image = above->GetComponent<Image>();
    const Case cases[] = {
        {"group stops blocking", [&] { group->SetEnabled(true), group->SetBlocksRaycasts(false); },
         [&] { group->SetEnabled(false), group->SetBlocksRaycasts(true); }},
        {"not a raycast target", [&] { image->SetRaycastTarget(false); }, [&] { image->SetRaycastTarget(true); }},
        {"image disabled", [&] { image->SetEnabled(false); }, [&] { image->SetEnabled(true); }},
        {"object inactive", [&] { above->gameObject()->SetActive(false); },
         [&] { above->gameObject()->SetActive(true); }},
    };
    // Each case is undone and tapped again, which proves that the block can be lifted and that the
    // next case starts from the same state.
    for (const auto& c : cases) {
        c.apply();
        Tap(centre);
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"below:down", "below:up", "below:click"})) << c.name;
        c.undo();
        Tap(centre);
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"above:down", "above:up", "above:click"})) << c.name;
    }
    // An invisible surface still takes the pointer, and so does a group that only forbids interaction.
    image->SetColor(Colors::Clear);
    group->SetEnabled(true);
    // Forbidding interaction is not the same as letting rays through: blocksRaycasts is on again
    // after the undo above, so the group's image is still hit.
    group->SetInteractable(false);
    EXPECT_EQ(EventSystem::Current().Raycast(centre).gameObject.Get(), above->gameObject());
}

TEST_F(EventSystemTest, OnlyCanvasesWithARaycasterReceiveRays) {
    Canvas* canvas = MakeCanvas("canvas");
    Surface(canvas, "surface");
    // The surface still covers the whole screen, so the missing hit is due to the raycaster alone.
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_FALSE(EventSystem::Current().Raycast(centre).isValid());
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestAncestorThatHandlesThem) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* background = MakeImage("button", canvas->transform(), {0, 0}, {300, 100});
    auto* button = background->gameObject()->AddComponent<Button>();
    MakeImage("label", background->transform(), {0, 0}, {200, 50});  // drawn over the button, handles nothing
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    // The label spans x 440..640 and is hit first here. It has no handler, so the press and the
    // click go up to the button.
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    // The button spans x 390..690: 660 is on it but beside the label, and 740 below is outside
    // both.
    Tap({540 + 120, 960});  // on the button, beside the label
    EXPECT_EQ(clicks, 2);
    Tap({540 + 200, 960});  // outside
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ADragPastTheThresholdScaledByDensityIsNeverAClick) {
    Screen::SetDpi(320);  // density 2: the 10-point threshold is 20 pixels
    ASSERT_FLOAT_EQ(EventSystem::Current().pixelDragThreshold(), 20);
    Canvas* canvas = MakeCanvas("canvas");
    Surface(canvas, "s");
    struct Case {
        float distance;
        std::vector<std::string> expected;
    };
    // The threshold itself already counts as a drag: 19.9 still clicks and 20 does not. The move
    // that crosses it sends beginDrag and a first drag together, so moves to 20, 40 and 60 give
    // three drags. On release, up comes before endDrag.
    const Case cases[] = {
        {15, {"s:down", "s:up", "s:click"}},
        {19.9f, {"s:down", "s:up", "s:click"}},
        {20, {"s:down", "s:beginDrag", "s:drag", "s:up", "s:endDrag"}},
        {60, {"s:down", "s:beginDrag", "s:drag", "s:drag", "s:drag", "s:up", "s:endDrag"}},
    };
    for (const auto& c : cases) {
        auto& es = EventSystem::Current();
        es.PointerDown(0, centre);
        // Sends the steps of 20 pixels that lie short of the target, and the move after the loop
        // covers the rest. Distances up to 20 skip the loop and make a single move.
        for (float d = 20; d < c.distance; d += 20) es.PointerMove(0, centre + glm::vec2(d, 0));
        es.PointerMove(0, centre + glm::vec2(c.distance, 0));
        es.PointerUp(0, centre + glm::vec2(c.distance, 0));
        EXPECT_EQ(log.Take(), c.expected) << c.distance;
    }
}

TEST_F(EventSystemTest, DragEventsCarryPositionDeltaAndPointerId) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* surface = Surface(canvas, "s");
    std::vector<PointerEventData> drags;
    // The event data is copied into the vector, because the checks run after the pointer has been
    // released and forgotten.
    auto sub = surface->onDrag.Subscribe([&](const PointerEventData& e) { drags.push_back(e); });
    auto& es = EventSystem::Current();
    es.PointerDown(7, {100, 100});
    es.PointerMove(7, {130, 100});
    es.PointerMove(7, {130, 160});
    es.PointerUp(7, {130, 160});
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0].pointerId, 7);
    EXPECT_EQ(drags[0].position, glm::vec2(130, 100));
    // Delta is measured from the previous position, for the first move from the press point. The
    // press position stays at {100, 100} throughout the drag.
    EXPECT_EQ(drags[0].delta, glm::vec2(30, 0));
    EXPECT_EQ(drags[1].delta, glm::vec2(0, 60));
    EXPECT_EQ(drags[1].pressPosition, glm::vec2(100, 100));
    EXPECT_EQ(es.PointerData(7), nullptr);  // forgotten after release
}

TEST_F(EventSystemTest, AButtonUnderADragReceiverLosesItsPressWhenTheDragBegins) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* list = Surface(canvas, "list");
    // The button lies inside the list and handles presses, while drags are handled by the list.
    // One touch can therefore have two receivers.
    auto* button = MakeImage("button", list->transform(), {0, 0}, {200, 200})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });

    auto& es = EventSystem::Current();
    es.PointerDown(0, centre);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    es.PointerMove(0, centre + glm::vec2(40, 0));  // the list (an ancestor) takes the drag
    // The pointer is still over the button, at x 580 of 440..640, so the state falls back to
    // Highlighted and not to normal.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    // Returning to the press point does not bring the click back once the drag has begun.
    es.PointerMove(0, centre);
    es.PointerUp(0, centre);
    EXPECT_EQ(clicks, 0);
    // The list sees no down or up because the button took the press.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"list:beginDrag", "list:drag", "list:drag", "list:endDrag"}));

    // A fresh tap clicks again, so the lost press leaves nothing behind in the button.
    Tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ReleaseGoesToThePressedReceiverButClicksOnlyOverIt) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* left =
        MakeImage("left", canvas->transform(), {-300, 0}, {200, 200})->gameObject()->AddComponent<PointerEventTrigger>();
    auto* right =
        MakeImage("right", canvas->transform(), {300, 0}, {200, 200})->gameObject()->AddComponent<PointerEventTrigger>();
    log.Watch(left, "left");
    log.Watch(right, "right");
    // The move below covers 600 pixels and would otherwise pass the threshold.
    EventSystem::Current().SetDragThreshold(10000);  // keep it a press, not a drag
    auto& es = EventSystem::Current();
    es.PointerDown(0, {240, 960});
    es.PointerMove(0, {840, 960});
    es.PointerUp(0, {840, 960});
    // The object under the release gets nothing, and the pressed one gets its up but no click.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"left:down", "left:up"}));
}

TEST_F(EventSystemTest, RectMasksClipRays) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* viewport = MakeRect("viewport", canvas->transform(), {0, 0}, {200, 200});
    viewport->AddComponent<RectMask2D>();
    auto* wide = MakeImage("wide", viewport->transform(), {0, 0}, {1000, 100});
    // The image spans x 40..1040 but the mask only 440..640. The ray at 630 is inside both, while
    // the one at 840 meets the image outside the mask.
    EXPECT_EQ(EventSystem::Current().Raycast(centre + glm::vec2(90, 0)).gameObject.Get(), wide->gameObject());
    EXPECT_FALSE(EventSystem::Current().Raycast(centre + glm::vec2(300, 0)).isValid());
}

// Rays reuse what they learnt about the tree until something changes; a change between two rays of
// the same frame must be seen by the second one.
TEST_F(EventSystemTest, AChangeBetweenTwoRaysOfOneFrameIsSeenByTheSecond) {
    struct Case {
        const char* name;
        std::function<void(GameObject* top, GameObject* viewport)> change;
        const char* expected;  // name of the object hit afterwards, or "" for nothing
    };
    // Each change is of a kind that could leave remembered ray data out of date: flags,
    // activation, lifetime, sibling order, mask position, mask state and new graphics.
    const Case cases[] = {
        {"top no longer a raycast target",
         [](GameObject* top, GameObject*) { top->GetComponent<Image>()->SetRaycastTarget(false); }, "below"},
        {"top deactivated", [](GameObject* top, GameObject*) { top->SetActive(false); }, "below"},
        {"top destroyed at once", [](GameObject* top, GameObject*) { GameObject::DestroyImmediate(top); }, "below"},
        {"top moved to the back", [](GameObject* top, GameObject*) { top->transform()->SetAsFirstSibling(); }, "below"},
        {"clipping mask moved away",
         [](GameObject*, GameObject* viewport) {
             // The children move along, so "top" now spans x 440..1440 and still covers the ray at
             // 540. The mask spans 840..1040 and cuts it off, hence no hit.
             Rt(viewport)->SetAnchoredPosition({400, 0});
         },
         ""},
        {"clipping mask disabled",
         [](GameObject*, GameObject* viewport) { viewport->GetComponent<RectMask2D>()->SetEnabled(false); }, "top"},
        {"new graphic added on top",
         [](GameObject*, GameObject* viewport) {
             // The new image is the last sibling, so it lies above "top" even though it is much
             // smaller.
             MakeImage("added", viewport->transform(), {0, 0}, {100, 100});
         },
         "added"},
    };
    for (const auto& c : cases) {
        Canvas* canvas = MakeCanvas("canvas");
        GameObject* viewport = MakeRect("viewport", canvas->transform(), {0, 0}, {200, 200});
        viewport->AddComponent<RectMask2D>();
        MakeImage("below", viewport->transform(), {0, 0}, {100, 100});
        GameObject* top = MakeImage("top", viewport->transform(), {0, 0}, {1000, 1000})->gameObject();
        // This first ray is needed as more than a check: it makes the system gather its data about
        // the tree before the change.
        ASSERT_EQ(EventSystem::Current().Raycast(centre).gameObject.Get(), top) << c.name;
        c.change(top, viewport);
        // The hit may be null, which is turned into an empty name to match the case that expects
        // nothing.
        GameObject* hit = EventSystem::Current().Raycast(centre).gameObject.Get();
        EXPECT_EQ(hit ? hit->name() : std::string(), c.expected) << c.name;
        // The canvas is removed at once, so its surfaces cannot take the rays of the next case.
        GameObject::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(EventSystemTest, PointersAreTrackedSeparatelyAndAThrowingHandlerDoesNotStopDelivery) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* surface = Surface(canvas, "s");
    // This second handler on the same signal fails for pointer 2 only. The log must still show
    // that pointer's down, and later its up and click.
    auto boom = surface->onPointerDown.Subscribe([](const PointerEventData& e) {
        if (e.pointerId == 2) throw InvalidOperationError("handler failed");
    });
    auto& es = EventSystem::Current();
    es.PointerDown(1, {100, 100});
    es.PointerDown(2, {900, 100});  // logged, the press still stands
    es.PointerUp(1, {100, 100});
    es.PointerUp(2, {900, 100});
    // Pointer 1 is released while pointer 2 is still down, and each gets its own click.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"s:down", "s:down", "s:up", "s:click", "s:up", "s:click"}));
}

TEST_F(EventSystemTest, DisablingCancelsPressesWithoutClicks) {
    Canvas* canvas = MakeCanvas("canvas");
    Surface(canvas, "s");
    auto& es = EventSystem::Current();
    es.PointerDown(0, centre);
    // 50 pixels is enough to start a drag, so the system is disabled with both a press and a drag
    // open.
    es.PointerMove(0, centre + glm::vec2(50, 0));
    es.SetEnabled(false);
    es.PointerUp(0, centre);
    Tap(centre);
    es.SetEnabled(true);
    // The open press and drag are each closed once, with up and endDrag but no click. The release
    // and the tap sent while disabled leave no further entries.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"s:down", "s:beginDrag", "s:drag", "s:up", "s:endDrag"}));
}

}  // namespace
