/*
 * Drives the character movement system with a simulated joystick and reads the resulting rigidbody
 * velocity. The fixture publishes an input contract, a main camera and the system; each test then
 * adds a character, sets the stick and ticks the engine one fixed step at a time. Stick values
 * reach the body through those ticks, so a test must step before it reads a velocity. Deactivating
 * the system is different: its effect is checked with no step in between.
 */
#include <gtest/gtest.h>

#include <memory>

#include "contracts/CInput.h"
#include "core/Container.h"
#include "gameplay/components/ControlledCharacterMovement3D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene3d/Camera.h"

using tarnwick::common::CControlledCharacterMovement3D;
using tarnwick::common::ESControlledCharacterMovement3D;
using tarnwick::common::input::CInput;

namespace {

struct MovementTest : ::testing::Test {
    platform::Engine engine;
    platform::GameObject* modules = platform::GameObject::Create("Modules");
    std::shared_ptr<CInput> input = CInput::Get(modules);
    platform::DisposableBag registration;
    ESControlledCharacterMovement3D* system = nullptr;

    // The input contract is registered before the system is created, so the system can already be
    // asserted ready right after AddComponent.
    void SetUp() override {
        // A camera looking straight down, its top towards +z: the stick's up is +z in the world.
        auto* camera = platform::GameObject::Create("Camera");
        camera->AddComponent<platform::Camera>()->SetTag(platform::Camera::kMainCameraTag);
        camera->transform()->SetPosition({0, 20, 0});
        camera->transform()->SetEulerAngles({90, 0, 0});
        registration.Add(tarnwick::common::Modules::All().Register(input));
        system = platform::GameObject::Create("Systems")->AddComponent<ESControlledCharacterMovement3D>();
        ASSERT_TRUE(system->IsReady());
    }
    // The registration is withdrawn before the input is disposed, so the container does not hold a
    // disposed contract.
    ~MovementTest() override {
        registration.Clear();
        input->Dispose();
    }

    // The scope object lives until the return and so covers every AddComponent and field
    // assignment here. Gravity and the constant downward force are off, which leaves vertical
    // speed at zero unless a test changes it.
    CControlledCharacterMovement3D* MakeCharacter(float y = 5.0f) {
        platform::ConstructionScope scope;
        auto* object = platform::GameObject::Create("Character");
        object->transform()->SetPosition({0, y, 0});
        object->AddComponent<platform::BoxCollider>();
        auto* body = object->AddComponent<platform::Rigidbody>();
        body->SetUseGravity(false);
        auto* mover = object->AddComponent<CControlledCharacterMovement3D>();
        mover->ConstatntDownwardForce = 0;
        return mover;
    }
    // A zero vector means a released stick: the active flag is derived from the value, so the two
    // cannot disagree.
    void Stick(glm::vec2 value) {
        input->DynamicJoystickInputActive.Set(value != glm::vec2(0.0f));
        input->CurrentDynamicJoystickInput.Set(value);
    }
    void Step() { engine.Tick(engine.time().fixedDeltaTime); }
    static glm::vec3 Velocity(CControlledCharacterMovement3D* c) { return c->RB->velocity(); }
};

TEST_F(MovementTest, SpeedIsDeflectionTimesBaseVelocityTimesEachMultiplierCappedByMaxVelocity) {
    struct Case {
        float maxVelocity;
        float expected;
    };
    // Half deflection times the base speed of 10 times 2 times 0.5 gives 5. A maximum of 4 cuts
    // that to 4, while 0 and -1 leave it at 5: a maximum that is not positive means no cap.
    for (const Case& c : {Case{0.0f, 5.0f}, Case{4.0f, 4.0f}, Case{-1.0f, 5.0f}}) {
        auto* mover = MakeCharacter();
        mover->VelocityMultipliers = {2.0f, 0.5f};
        mover->MaxVelocity = c.maxVelocity;
        Stick({0.0f, 0.5f});
        Step();
        Step();
        EXPECT_NEAR(glm::length(Velocity(mover)), c.expected, 1e-4f) << c.maxVelocity;
        EXPECT_NEAR(Velocity(mover).z, c.expected, 1e-4f);  // stick up: along +z under this camera
        // It faces its motion.
        const glm::vec3 forward = mover->transform()->forward();
        EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
        platform::GameObject::DestroyImmediate(mover->gameObject());
        Stick({0.0f, 0.0f});
    }
}

TEST_F(MovementTest, TheStaticJoystickWinsOnlyWhenPreferredAndActive) {
    auto* mover = MakeCharacter();
    // The two sticks point along different axes, so the axis of the velocity shows which one was
    // read: z for the dynamic stick, x for the static one.
    input->StaticJoystickInputActive.Set(true);
    input->CurrentStaticJoystickInput.Set({1.0f, 0.0f});
    Stick({0.0f, 1.0f});
    Step();
    Step();
    EXPECT_NEAR(Velocity(mover).z, 10.0f, 1e-4f);  // dynamic
    system->UseStaticJoystick = true;
    Step();
    Step();
    EXPECT_NEAR(Velocity(mover).x, 10.0f, 1e-4f);  // static, full deflection
    EXPECT_NEAR(Velocity(mover).z, 0.0f, 1e-4f);
}

TEST_F(MovementTest, ReleasingTheStickStopsARiseAtOnceButLetsAFallGoOn) {
    struct Case {
        float vy;
        float expectedVy;
    };
    for (const Case& c : {Case{3.0f, 0.0f}, Case{-3.0f, -3.0f}}) {
        auto* mover = MakeCharacter();
        Stick({1.0f, 0.0f});
        Step();
        Step();
        // Overwrites the velocity the stick produced, so that the body is rising or falling at the
        // moment of release.
        mover->RB->SetVelocity({10.0f, c.vy, 0.0f});
        Stick({0.0f, 0.0f});
        Step();  // the next frame reads the released stick
        EXPECT_NEAR(Velocity(mover).x, 0.0f, 1e-4f) << c.vy;
        EXPECT_NEAR(Velocity(mover).y, c.expectedVy, 1e-3f) << c.vy;
        platform::GameObject::DestroyImmediate(mover->gameObject());
    }
}

TEST_F(MovementTest, TheDownwardForcePushesEveryStepAndDisablingStopsTheHorizontalMotion) {
    auto* mover = MakeCharacter();
    mover->ConstatntDownwardForce = 30.0f;
    const float mass = mover->RB->mass();
    Step();
    Step();
    // One fixed step of the force adds 30 / mass * fixedDeltaTime of downward speed. Half of that
    // is the bound, so a single applied step is enough to pass.
    EXPECT_LT(Velocity(mover).y, -30.0f / mass * engine.time().fixedDeltaTime * 0.5f);

    Stick({1.0f, 0.0f});
    Step();
    Step();
    EXPECT_GT(Velocity(mover).x, 0.0f);
    const float vy = Velocity(mover).y;
    // No step follows: disabling must clear the horizontal speed by itself and leave the vertical
    // speed as it was.
    system->gameObject()->SetActive(false);
    EXPECT_NEAR(Velocity(mover).x, 0.0f, 1e-5f);
    EXPECT_NEAR(Velocity(mover).y, vy, 1e-5f);
}

}  // namespace
