/*
 * Checks how MCamera publishes its contract, follows a player, resets its pose and behaves while
 * disabled. The fixture activates the manager before any configuration exists, so a test decides
 * when that arrives by calling Ready, which publishes it and resolves the camera contract.
 * Requests are then fired as signals on that contract, the engine is ticked where movement is
 * expected, and the main camera's transform is read back.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "contracts/CConfig.h"
#include "core/Container.h"
#include "gameplay/infos/PlayerInfo.h"
#include "managers/camera/MCamera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace {

using namespace kelvane::hypercasual;
using platform::Engine;
using platform::GameObject;
using tarnwick::common::App;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CameraTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<CameraConfig> cameraConfig = std::make_shared<CameraConfig>();
    GameObject* configObject = nullptr;
    platform::Camera* mainCamera = nullptr;
    MCamera* manager = nullptr;
    GameObject* managerObject = nullptr;
    // Declared after the engine, so it is destroyed before it.
    platform::DisposableBag configRegistration;

    void SetUp() override {
        // The follow step is scaled by this value and not by the frame time, which is what the
        // damping cases rely on.
        engine.time().fixedDeltaTime = 0.02f;
        cameraConfig->followPosDamping = 5;
        cameraConfig->followRotDamping = 4;
        cameraConfig->startPosition = {1, 9, -6};
        cameraConfig->startRotation = {52, 0, 0};
        cameraConfig->playerFollowOffset = {0, 9, -6};

        mainCamera = GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
        managerObject = GameObject::Create("Camera Manager");
        // The object stays inactive until both cameras are assigned, so the manager does not
        // enable without them.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<MCamera>();
        manager->_mainCamera = mainCamera;
        manager->_inputCamera = GameObject::Create("Input Camera")->AddComponent<platform::Camera>();
        managerObject->SetActive(true);
    }

    void PublishConfig() {
        configObject = GameObject::Create("Config");
        auto config = CConfig::Get(configObject, "");
        // The shared configuration object itself is handed over, so a test that wants other
        // settings changes it before calling Ready.
        config->CameraConfig.Set(cameraConfig);
        configRegistration = App::Common().Register(config);
    }
    std::shared_ptr<CCamera> Ready() {
        PublishConfig();
        auto camera = App::Common().Resolve<CCamera>();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. No tick is needed: the manager registers as soon as the configuration does.
        EXPECT_NE(camera, nullptr);
        return camera;
    }
    static PlayerInfo* MakePlayer(glm::vec3 position) {
        auto* object = GameObject::Create("Player");
        object->transform()->SetPosition(position);
        return object->AddComponent<PlayerInfo>();
    }
    platform::Transform* Cam() const { return mainCamera->transform(); }
};

TEST_F(CameraTest, PublishesBothCamerasOnceTheConfigurationIsThere) {
    EXPECT_EQ(App::Common().Resolve<CCamera>(), nullptr);
    auto camera = Ready();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->MainCamera.Value().Get(), mainCamera);
    EXPECT_EQ(camera->InputCamera.Value().Get(), manager->_inputCamera.Get());
}

struct DampingCase {
    float damping;
    float fraction;  // of the way to the target covered by one late update
};

class FollowDamping : public CameraTest, public ::testing::WithParamInterface<DampingCase> {};

TEST_P(FollowDamping, EachLateUpdateCoversDampingTimesTheFixedStep) {
    cameraConfig->followPosDamping = GetParam().damping;
    auto camera = Ready();
    // Starting from the origin makes the expected position simply the target times the fraction,
    // here (1, 0.9, -0.6) for 0.1. Using the 1/60 s frame time instead of 0.02 s would give 0.083.
    Cam()->SetPosition({0, 0, 0});
    PlayerInfo* player = MakePlayer({10, 0, 0});
    camera->StartFollow.Fire(player);
    engine.Tick(1.0f / 60.0f);
    const glm::vec3 target(10, 9, -6);
    ExpectNear(Cam()->position(), target * GetParam().fraction);
}

// 5 x 0.02 s = 10 %; 60 x 0.02 s is clamped to 1: a snap.
INSTANTIATE_TEST_SUITE_P(Cases, FollowDamping, ::testing::Values(DampingCase{5, 0.1f}, DampingCase{60, 1.0f}));

TEST_F(CameraTest, ConvergesOnAStillPlayerAndLooksAtIt) {
    auto camera = Ready();
    Cam()->SetPosition({-20, 3, 40});
    PlayerInfo* player = MakePlayer({4, 0, 8});
    camera->StartFollow.Fire(player);
    engine.RunFor(10.0f);
    // The player at (4, 0, 8) plus the offset (0, 9, -6). From there the line to the player is (0,
    // -9, 6), the direction checked next.
    ExpectNear(Cam()->position(), glm::vec3(4, 9, 2), 1e-3f);
    ExpectNear(Cam()->forward(), glm::normalize(glm::vec3(0, -9, 6)), 1e-3f);
}

TEST_F(CameraTest, ResetPutsTheStartPoseExactlyEvenWhileFollowing) {
    auto camera = Ready();
    PlayerInfo* player = MakePlayer({4, 0, 8});
    camera->StartFollow.Fire(player);
    engine.RunFor(0.5f);
    camera->ResetCamPos.Fire();
    // Read before another tick, since the follow is still running and would pull the camera away
    // again. The rotation gets a tolerance because it is converted back to angles.
    EXPECT_EQ(Cam()->position(), glm::vec3(1, 9, -6));
    ExpectNear(Cam()->eulerAngles(), glm::vec3(52, 0, 0), 1e-3f);
}

TEST_F(CameraTest, TheFollowEndsWithThePlayersLifetime) {
    auto camera = Ready();
    PlayerInfo* player = MakePlayer({4, 0, 8});
    camera->StartFollow.Fire(player);
    engine.RunFor(0.2f);
    // The player object lives on and is moved below; clearing its lifetime bag is enough to end
    // the follow.
    player->LifetimeDisposables.Clear();
    const glm::vec3 stopped = Cam()->position();
    player->transform()->SetPosition({40, 0, 40});
    engine.RunFor(0.2f);
    EXPECT_EQ(Cam()->position(), stopped);
}

TEST_F(CameraTest, StaysRegisteredWhileDisabledAndIgnoresRequests) {
    auto camera = Ready();
    managerObject->SetActive(false);
    EXPECT_EQ(App::Common().Resolve<CCamera>(), camera);
    // Away from the start pose, so a reset that was wrongly obeyed would show.
    Cam()->SetPosition({0, 0, 0});
    camera->ResetCamPos.Fire();
    EXPECT_EQ(Cam()->position(), glm::vec3(0, 0, 0));

    managerObject->SetActive(true);  // enabling again does not register twice
    EXPECT_EQ(App::Common().Resolve<CCamera>(), camera);
    camera->ResetCamPos.Fire();
    EXPECT_EQ(Cam()->position(), glm::vec3(1, 9, -6));
}

}  // namespace
