/*
 * Runs small components on a bare engine, without a level or the gameplay systems. Objects are
 * built by hand, the engine is stepped in fixed frames, and the resulting transforms, tweens and
 * signals are compared with worked-out values. Where a component reads its fields when it is
 * enabled, the object is switched off first, the fields are set, and switching it on starts the
 * behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/Container.h"
#include "gameplay/components/AnimEventsHandler.h"
#include "gameplay/components/Clickable.h"
#include "gameplay/components/LookAtCamera.h"
#include "gameplay/components/RotateAround.h"
#include "gameplay/infos/PlayerInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Animator.h"
#include "platform/scene3d/Camera.h"

using namespace kelvane::hypercasual;

namespace {

// A power of two is exact in binary, so 64 frames add up to 1 second without rounding drift.
constexpr float kFrame = 1.0f / 64.0f;

struct ComponentsTest : ::testing::Test {
    platform::Engine engine;
    void Run(float seconds) { engine.RunFor(seconds, kFrame); }
};

// The angle of a rotation about +y, in degrees (-180..180].
float Yaw(const glm::quat& q) {
    // With x first in atan2, facing +z gives 0 degrees and facing +x gives 90.
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

TEST_F(ComponentsTest, FootstepEventsOfTheAnimatorBecomeThePlayersStep) {
    auto* player = platform::GameObject::Create("Player");
    player->SetActive(false);
    auto* info = player->AddComponent<PlayerInfo>();
    auto controller = std::make_shared<platform::AnimatorController>();
    // The clip loops every 0.5 seconds with two DoStep events, so 1 second holds 2 * 2 = 4 steps.
    // The event named Other must not count.
    controller->AddClip({"run", 0.5f, true, {{0.1f, "DoStep"}, {0.2f, "Other"}, {0.35f, "DoStep"}}});
    controller->AddState({"Run", "run", 1.0f, ""});
    // The handler is on the child beside the animator, while Step belongs to the PlayerInfo on the
    // parent.
    auto* body = platform::GameObject::Create("Body", player->transform());
    body->AddComponent<platform::Animator>(controller);
    body->AddComponent<AnimEventsHandler>();
    int steps = 0;
    auto subscription = info->Step.Subscribe([&] { ++steps; });

    player->SetActive(true);
    Run(1.0f);  // two loops of the clip
    EXPECT_EQ(steps, 4);
    body->SetActive(false);
    body->GetComponent<AnimEventsHandler>()->DoStep();  // the handler itself still works when called
    EXPECT_EQ(steps, 5);
}

TEST_F(ComponentsTest, RotateAroundAddsAStepEveryDurationForeverAndStopsWhenDisabled) {
    auto* object = platform::GameObject::Create("Spinner");
    object->SetActive(false);
    auto* spin = object->AddComponent<RotateAround>();
    spin->_rotateAngle = 90;
    spin->_rotateDuration = 1;
    object->SetActive(true);

    Run(1.0f);
    EXPECT_NEAR(Yaw(object->transform()->localRotation()), 90.0f, 0.5f);
    Run(1.0f);
    // Half a turn may come out as 180 or -180, so the sign is dropped.
    EXPECT_NEAR(std::abs(Yaw(object->transform()->localRotation())), 180.0f, 0.5f);
    // Another 1.5 * 90 = 135 degrees make 315, which Yaw reports as -45.
    Run(1.5f);  // 315 degrees
    EXPECT_NEAR(Yaw(object->transform()->localRotation()), -45.0f, 0.5f);
    Run(0.5f);  // 360: a full turn, not wrapped back
    EXPECT_NEAR(Yaw(object->transform()->localRotation()), 0.0f, 0.5f);

    object->SetActive(false);
    EXPECT_FALSE(spin->RotateTween().IsActive());
    // Kept to show that the rotation stays exactly where it was once the tween has gone.
    const glm::quat stopped = object->transform()->localRotation();
    Run(0.5f);
    EXPECT_EQ(object->transform()->localRotation(), stopped);
}

TEST_F(ComponentsTest, RotateAroundWithARandomDelayWaitsAtLeastATenthOfASecond) {
    auto* object = platform::GameObject::Create("Spinner");
    object->SetActive(false);
    auto* spin = object->AddComponent<RotateAround>();
    spin->_randomDelayStart = true;
    object->SetActive(true);
    // Just under the shortest delay. After the further 0.45 seconds, 0.54 in all, the spin must
    // have begun.
    Run(0.09f);
    EXPECT_FALSE(spin->RotateTween().IsActive());
    Run(0.45f);
    EXPECT_TRUE(spin->RotateTween().IsActive());

    // Switched off, or with a step of no time, it never spins.
    auto* still = platform::GameObject::Create("Still")->AddComponent<RotateAround>();
    // The component was added to an active object, so it is switched off and on again to make it
    // start with the new duration.
    still->gameObject()->SetActive(false);
    still->_rotateDuration = 0;
    still->gameObject()->SetActive(true);
    Run(kFrame);
    EXPECT_FALSE(still->RotateTween().IsActive());
}

TEST_F(ComponentsTest, LookAtCameraTurnsTheObjectTheWayTheCameraLooks) {
    auto* cameraObject = platform::GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<platform::Camera>();
    // The label is given no reference to this camera, so the main camera tag is what lets it be
    // found.
    camera->SetTag(platform::Camera::kMainCameraTag);
    cameraObject->transform()->SetEulerAngles({50, 30, 0});
    auto* label = platform::GameObject::Create("Label");
    label->transform()->SetEulerAngles({0, 0, 0});
    label->AddComponent<LookAtCamera>();

    Run(kFrame);
    const glm::quat q = label->transform()->rotation();
    // A quaternion and its negative are the same rotation, so the dot product is compared by its
    // absolute value.
    EXPECT_NEAR(std::abs(glm::dot(q, cameraObject->transform()->rotation())), 1.0f, 1e-5f);
    // A second pose shows that the label follows the camera and does not just copy it once.
    cameraObject->transform()->SetEulerAngles({20, -90, 0});
    Run(kFrame);
    EXPECT_NEAR(std::abs(glm::dot(label->transform()->rotation(), cameraObject->transform()->rotation())), 1.0f, 1e-5f);
}

}  // namespace
