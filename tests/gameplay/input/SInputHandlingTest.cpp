/*
 * Checks how finished drags become a movement direction on the player. The fixture publishes the
 * contracts, then creates the system and a registered player; Drag fires the input signals by
 * hand, and the direction is read back without a tick in between. A swipe has to be long enough,
 * outside the dead time after the last accepted one, and not blocked. The last fixture swaps the
 * bare input contract for a real input module, so that pointer events take the whole route.
 */
#include <gtest/gtest.h>

#include <memory>

#include "contracts/CCamera.h"
#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "contracts/CInput.h"
#include "core/Container.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/systems/input/SInputHandling.h"
#include "input/InputSurface.h"
#include "input/MInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

using namespace kelvane::hypercasual;
using platform::Engine;
using platform::GameObject;
using tarnwick::common::App;
using tarnwick::common::Modules;
using tarnwick::common::input::CInput;

// Screen directions map onto the ground plane: right is +x and up is +z. Zero stands for no
// accepted swipe.
const glm::vec3 kZero(0.0f), kUp(0, 0, 1), kLeft(-1, 0, 0), kRight(1, 0, 0), kDown(0, 0, -1);
const glm::vec2 kScreen(1080, 1920);
const glm::vec2 kCentre = kScreen * 0.5f;

// The contracts the system and the player wait for, a registered player and the system.
struct SwipeTest : ::testing::Test {
    Engine engine;
    GameObject* services = nullptr;
    std::shared_ptr<CInput> input;
    std::shared_ptr<CGame> game;
    platform::DisposableBag registrations;
    SInputHandling* system = nullptr;
    PlayerInfo* player = nullptr;

    void SetUp() override {
        // Both sizes must match kScreen, because drags are fired in pixels while the minimum swipe
        // length is compared in viewport units.
        platform::ui::Screen::SetSize(int(kScreen.x), int(kScreen.y));
        platform::Camera::SetScreenSize(int(kScreen.x), int(kScreen.y));
        services = GameObject::Create("Services");
        auto camera = CCamera::Get(services, "");
        camera->InputCamera.Set(GameObject::Create("Input Camera")->AddComponent<platform::Camera>());
        game = CGame::Get(services, "");
        registrations.Add(App::Common().Register(CData::Get(services, "")));
        registrations.Add(App::Common().Register(CConfig::Get(services, "")));
        registrations.Add(App::Common().Register(camera));
        registrations.Add(App::Common().Register(game));
        // Virtual, so a derived fixture can supply another input. It works because SetUp runs
        // after construction, when the override is already in place.
        PublishInput();

        auto* systemObject = GameObject::Create("Systems");
        // The object stays inactive until the threshold is set, so the system never runs with
        // another value. 0.01 is a squared length: a swipe must exceed 0.1 of the viewport.
        systemObject->SetActive(false);
        system = systemObject->AddComponent<SInputHandling>();
        system->_swipeSqrMagnitude = 0.01f;
        systemObject->SetActive(true);
        player = GameObject::Create("Player")->AddComponent<PlayerInfo>();
        ASSERT_TRUE(player->IsRegistered());
    }
    void TearDown() override { registrations.Clear(); }

    // A bare input contract the test fires by hand.
    virtual void PublishInput() {
        input = CInput::Get(services, "");
        registrations.Add(Modules::All().Register(input));
    }

    // A drag from the screen centre by `delta` viewport units.
    void Drag(glm::vec2 delta) {
        // A delta of {0.25, 0} is 0.25 * 1080 = 270 pixels, so that drag runs from x = 540 to x =
        // 810.
        const glm::vec2 end = kCentre + delta * kScreen;
        input->OnDragBegin.Fire(kCentre);
        input->OnDrag.Fire((kCentre + end) * 0.5f);
        input->OnDrag.Fire(end);
        input->OnDragEnd.Fire(end);
    }
    void Wait(float seconds) {
        // The small margin keeps float error in t from adding a tick: 0.05 seconds gives five
        // ticks of 0.01, not six.
        for (float t = 0; t < seconds - 1e-4f; t += 0.01f) engine.Tick(0.01f);
    }
};

struct ClassifyCase {
    glm::vec2 delta;
    glm::vec3 direction;
};

class SwipeClassification : public SwipeTest, public ::testing::WithParamInterface<ClassifyCase> {};

TEST_P(SwipeClassification, TheLargerComponentWinsAndTiesAreVertical) {
    Drag(GetParam().delta);
    EXPECT_EQ(player->Direction.Value(), GetParam().direction);
}

// Equal components resolve to the vertical direction, by the sign of y. In the last case the
// squared length is 0.0025 + 0.0025 = 0.005, below the fixture's 0.01, so the direction stays
// zero.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeClassification,
                         ::testing::Values(ClassifyCase{{0.2f, 0.2f}, kUp}, ClassifyCase{{-0.2f, -0.2f}, kDown},
                                           ClassifyCase{{-0.3f, 0.1f}, kLeft}, ClassifyCase{{0.05f, -0.4f}, kDown},
                                           ClassifyCase{{0.3f, -0.1f}, kRight},
                                           ClassifyCase{{0.05f, 0.05f}, kZero}));  // too short

// A quarter of the width exactly: 0.25^2 = 0.0625 in float without rounding.
TEST_F(SwipeTest, ASwipeMustBeStrictlyLongerThanTheMinimum) {
    // The swipe's squared length equals the limit here and is refused. The second drag follows
    // with no wait and still counts, since a refused swipe starts no dead time.
    system->_swipeSqrMagnitude = 0.0625f;
    Drag({0.25f, 0});
    EXPECT_EQ(player->Direction.Value(), kZero);
    system->_swipeSqrMagnitude = 0.0624f;
    Drag({0.25f, 0});
    EXPECT_EQ(player->Direction.Value(), kRight);
}

struct DeadTimeCase {
    float gap;  // seconds between the accepted swipe and the next drag's end
    bool accepted;
};

class DeadTime : public SwipeTest, public ::testing::WithParamInterface<DeadTimeCase> {};

TEST_P(DeadTime, DropsSwipesEndedTooSoonAfterAnAcceptedOne) {
    Drag({0.3f, 0});
    ASSERT_EQ(player->Direction.Value(), kRight);
    // Without this reset a dropped second swipe would leave kRight behind and could not be told
    // from zero.
    player->Direction.Set(kZero);  // as the movement does at every stop
    Wait(GetParam().gap);
    Drag({0, 0.3f});
    EXPECT_EQ(player->Direction.Value(), GetParam().accepted ? kUp : kZero);
}

// The two gaps bracket the dead time: 0.05 seconds is still inside it, 0.12 seconds is past it.
INSTANTIATE_TEST_SUITE_P(Cases, DeadTime, ::testing::Values(DeadTimeCase{0.05f, false}, DeadTimeCase{0.12f, true}));

TEST_F(SwipeTest, BlockedInputLeavesNoTrace) {
    // Starting from kUp reveals both an overwrite and a reset to zero. The timeout must stay 0 as
    // well, or the drag made right after unblocking would be dropped.
    player->Direction.Set(kUp);
    game->BlockInput.Set(true);
    Drag({-0.3f, 0});
    EXPECT_EQ(player->Direction.Value(), kUp);
    EXPECT_EQ(system->NextSwipeTimeout(), 0.0f);

    game->BlockInput.Set(false);
    Drag({-0.3f, 0});
    EXPECT_EQ(player->Direction.Value(), kLeft);
}

TEST_F(SwipeTest, TheDragSubscriptionsEndWithThePlayersLifetime) {
    // Clearing the bag ends the player's subscriptions while the player object itself still
    // exists, so the drag signals fire without changing its direction.
    player->LifetimeDisposables.Clear();
    Drag({0.3f, 0});
    EXPECT_EQ(player->Direction.Value(), kZero);
}

// The whole path: pointer events on the input surface, MInput's drag signals, the swipe.
struct RealDragTest : SwipeTest {
    // The module is activated only once its image is assigned. Its own contract then becomes the
    // fixture's input, in place of one registered by hand.
    void PublishInput() override {
        auto* canvas = GameObject::Create<platform::ui::RectTransform>("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        canvas->AddComponent<platform::ui::GraphicRaycaster>();
        auto* object = GameObject::Create("Input");
        object->SetActive(false);
        auto* module = object->AddComponent<tarnwick::common::input::MInput>();
        module->_inputImage = tarnwick::common::input::CreateInputSurface(canvas->transform());
        object->SetActive(true);
        input = module->Contract();
    }
};

TEST_F(RealDragTest, APointerDragOnTheSurfaceSetsTheDirection) {
    auto& events = platform::ui::EventSystem::Current();
    events.PointerDown(0, kCentre);
    // Six moves, one per frame, cover 0.4 of the height: 768 pixels in steps of 128. The pointer
    // is released where the last move ended, and the same pointer id is used throughout.
    for (int i = 1; i <= 6; ++i) {
        engine.Tick(1.0f / 60.0f);
        events.PointerMove(0, kCentre + glm::vec2(0, -0.4f * kScreen.y * float(i) / 6.0f));
    }
    events.PointerUp(0, kCentre + glm::vec2(0, -0.4f * kScreen.y));
    EXPECT_EQ(player->Direction.Value(), kDown);
}

}  // namespace
