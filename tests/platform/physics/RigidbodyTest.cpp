/*
 * Drives the physics step through Engine ticks and checks where bodies end up, as seen by the
 * Rigidbody, by its Transform and by rays. Each test builds boxes while an Engine is alive,
 * changes a body's settings, advances time, then compares the result with figures worked out by
 * hand. Most tests share the fixture's Engine and move in whole steps of 0.02 s; the loops over
 * landing and interpolation cases create an Engine per case. Tolerances allow for float rounding
 * and for motion being computed in discrete steps.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;
using physics_test::MakeBox;

namespace {
struct RigidbodyTest : ::testing::Test {
    Engine engine;

    // The Rigidbody goes onto the object that already carries the box collider. With the default
    // size the box reaches 0.5 from its centre, which the ray and landing checks count on.
    static Rigidbody* MakeBody(const glm::vec3& position, const glm::vec3& size = glm::vec3(1)) {
        auto* box = MakeBox("body", position, LayerMask::kEnemy, size);
        return box->gameObject()->AddComponent<Rigidbody>();
    }
    // Whole fixed steps of 0.02 s (one per frame).
    void Steps(int count) {
        // Each frame lasts exactly one fixed step, so no time is left over to blend or carry into
        // the next frame.
        for (int i = 0; i < count; ++i) engine.Tick(engine.time().fixedDeltaTime);
    }
};

// Rotating the up axis leaves the cosine of the tilt in its y component: a quarter turn about x
// gives 0, so 90 degrees. The clamp matters because rounding can push y just past 1, where acos
// returns NaN. A turn about the y axis doesn't show.
float TiltDegrees(const glm::quat& rotation) {
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}
}  // namespace

TEST_F(RigidbodyTest, FallsUnderGravityAndTheTransformFollows) {
    auto* body = MakeBody({0, 10, 0});
    // Five units aside, so the two boxes don't touch and the ray at x = 0 meets only the falling
    // one.
    auto* still = MakeBody({5, 10, 0});
    still->SetUseGravity(false);
    Steps(50);  // one second
    const float y = body->transform()->position().y;
    // The exact fall is 4.905, ending at 5.095. Fifty steps that update velocity first fall 9.81 *
    // 0.0004 * 1275 = 5.003, ending near 4.997, inside the 0.15 allowed.
    EXPECT_NEAR(y, 10.0f - 0.5f * 9.81f, 0.15f);  // semi-implicit Euler lands a little lower
    EXPECT_NEAR(body->velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(body->position().y, y, 1e-5f);
    EXPECT_NEAR(still->transform()->position().y, 10.0f, 1e-6f);

    // A ray finds the body's collider where the body is now.
    auto hit = Physics::Raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.Get(), body);
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-4f);
}

TEST_F(RigidbodyTest, LandsOnStaticCollidersAndFrozenRotationKeepsItUpright) {
    struct Case {
        unsigned constraints;
        bool staysUpright;
    };
    for (const Case c : {Case{kConstraintsNone, false}, Case{kFreezeRotation, true}}) {
        Engine local;
        // The floor's top is at y = 0 and it spans x from -2 to 2. The body covers 1.8 to 2.8, so
        // its centre is 0.3 past the edge and only a 0.2 strip is supported.
        MakeBox("floor", {0, -0.5f, 0}, LayerMask::kDefault, {4, 1, 4});
        // Mostly over the floor's edge (x = 2): without help it topples off.
        auto* body = MakeBody({2.3f, 1.0f, 0});
        body->SetConstraints(c.constraints);
        // Three seconds leave time to drop the half unit to the floor and then tip over.
        for (int i = 0; i < 150; ++i) local.Tick(0.02f);
        const float tilt = TiltDegrees(body->transform()->rotation());
        if (c.staysUpright) {
            EXPECT_NEAR(tilt, 0.0f, 0.01f);
            EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.05f);  // resting on the floor
        } else {
            EXPECT_GT(tilt, 20.0f);
        }
    }
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTime) {
    struct Case {
        ForceMode mode;
        // The table gives 0.1, 0.2, 5 and 10 in turn: only Force and Impulse divide by mass, only
        // Force and Acceleration multiply by the step.
        float expectedSpeed;  // after one 0.02 s step, mass 2, push of 10
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const auto& c : cases) {
        auto* body = MakeBody({0, 0, 0});
        body->SetUseGravity(false);
        body->SetMass(2);
        body->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        Steps(1);  // a force lasts one step; the speed then holds
        EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        // Removed at once, because the next case puts its box at the same spot and overlapping
        // bodies would push each other.
        GameObject::DestroyImmediate(body->gameObject());
    }
    EXPECT_THROW(MakeBody({0, 0, 0})->SetMass(0), OutOfRangeError);
}

TEST_F(RigidbodyTest, FrozenPositionAxesDoNotMove) {
    auto* body = MakeBody({0, 0, 0});
    body->SetConstraints(kFreezePositionY | kFreezePositionZ);
    // Gravity stays on, so the frozen y axis has to hold against it as well as against the
    // starting speed. Free x covers 10 * 0.02 = 0.2.
    body->SetVelocity({1, 1, 1});
    Steps(10);
    const glm::vec3 p = body->transform()->position();
    EXPECT_GT(p.x, 0.1f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
    auto* body = MakeBody({0, 0, 0});
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    Steps(5);
    // By now x is 0.1. The write puts it back to 0 and the next step adds 0.02; a body that
    // ignored the new x would end near 0.12.
    body->transform()->SetPosition({0, 0, 50});
    Steps(1);
    EXPECT_NEAR(body->position().z, 50.0f, 1e-5f);
    EXPECT_NEAR(body->position().x, 0.02f, 1e-4f);  // it kept its velocity
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndIgnoresForces) {
    auto* body = MakeBody({0, 5, 0});
    body->SetIsKinematic(true);
    // Gravity isn't switched off either, so the height check below covers both the push and the
    // fall.
    body->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_NEAR(body->transform()->position().y, 5.0f, 1e-6f);
    body->transform()->SetPosition({3, 5, 0});
    Steps(1);
    EXPECT_NEAR(body->position().x, 3.0f, 1e-5f);
    auto hit = Physics::Raycast({3, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.Get(), body);
}

TEST_F(RigidbodyTest, InterpolationBlendsTheLastTwoStepsInTheFrame) {
    struct Case {
        RigidbodyInterpolation interpolation;
        float expectedX;
    };
    // A frame of 0.03 s runs one 0.02 s step and leaves half a step over.
    for (const Case c : {Case{RigidbodyInterpolation::None, 0.02f}, Case{RigidbodyInterpolation::Interpolate, 0.01f}}) {
        Engine local;
        auto* body = MakeBody({0, 0, 0});
        body->SetUseGravity(false);
        body->SetInterpolation(c.interpolation);
        body->SetVelocity({1, 0, 0});
        // The step takes the body from 0 to 0.02. The 0.01 s left is half a step, so the blended
        // Transform shows 0.01 while the body itself still reports 0.02.
        local.Tick(0.03f);
        EXPECT_NEAR(body->transform()->position().x, c.expectedX, 1e-4f);
        EXPECT_NEAR(body->position().x, 0.02f, 1e-4f);
    }
}

TEST_F(RigidbodyTest, DisablingTheBodyLeavesItsColliderAsAStaticOne) {
    auto* body = MakeBody({0, 0, 0});
    auto& world = PhysicsWorld::Current();
    EXPECT_EQ(world.BodyCount(), 1u);
    body->SetEnabled(false);
    EXPECT_EQ(world.BodyCount(), 0u);
    // A body still simulated would fall about 0.8 in these 0.4 s.
    Steps(20);
    EXPECT_NEAR(body->transform()->position().y, 0.0f, 1e-6f);
    auto hit = Physics::Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit->rigidbody);
    EXPECT_EQ(world.ColliderCount(), 1u);
}
