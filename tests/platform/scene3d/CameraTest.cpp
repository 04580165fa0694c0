/*
 * Checks the camera's conversions between world, screen, viewport and ray, then how the main
 * camera and the draw order are chosen. The fixture sets a 1080 by 1920 screen before each test,
 * and expected pixels rest on that size until a target texture replaces it. Converted points are
 * compared with a tolerance, since float projection rarely gives exact values back. The last test
 * needs no Engine and checks that bad render texture descriptions are refused.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Camera.h"

using namespace platform;

namespace {
struct CameraTest : ::testing::Test {
    Engine engine;
    void SetUp() override { Camera::SetScreenSize(1080, 1920); }

    // The default tag makes the result a candidate for Camera::main(); a test that wants a plain
    // camera must pass another tag.
    Camera* MakeCamera(const glm::vec3& position, const glm::vec3& euler, const std::string& tag = "MainCamera") {
        auto* go = GameObject::Create("cam");
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->SetTag(tag);
        return cam;
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
}  // namespace

TEST_F(CameraTest, PointsInFrontProjectByConvention) {
    // Without rotation the camera looks along +z, and the centre of the screen is 1080 / 2 = 540
    // by 1920 / 2 = 960.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Straight ahead is the screen centre, z the distance in front.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {540, 960, 10});
    // Right and up in the world are right and up on the screen (origin bottom-left).
    glm::vec3 p = cam->WorldToViewportPoint({1, 1, 10});
    EXPECT_GT(p.x, 0.5f);
    EXPECT_GT(p.y, 0.5f);
    // The top edge of the view is at tan(fov/2) * distance.
    float top = std::tan(glm::radians(30.0f)) * 10.0f;
    // With a half angle of 30 degrees, the top edge at distance 10 is about 5.77 up, which maps to
    // viewport y = 1.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, top, 10}).y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, WorldScreenRoundTripFromAnAngledCamera) {
    Camera* cam = MakeCamera({2, 12, -8}, {50, 15, 0});
    for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(3, 1, 4), glm::vec3(-5, 0.5f, 10)}) {
        // The z returned here is the depth, which the way back needs to pick one point on the
        // pixel's ray.
        glm::vec3 screen = cam->WorldToScreenPoint(world);
        ExpectNear(cam->ScreenToWorldPoint(screen), world);
        // The ray through that pixel passes through the point.
        CameraRay ray = cam->ScreenPointToRay(screen);
        // For a unit direction this is the distance to the ray's closest approach to the point, so
        // GetPoint matches only if the ray really passes through it.
        float along = glm::dot(world - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), world);
    }
}

TEST_F(CameraTest, ScreenToViewportUsesTheTargetSize) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    ExpectNear(cam->ScreenToViewportPoint({0, 0, 3}), {0, 0, 3});
    ExpectNear(cam->ScreenToViewportPoint({1080, 1920, 0}), {1, 1, 0});
    // 216 / 1080 = 0.2 and 480 / 1920 = 0.25.
    ExpectNear(cam->ScreenToViewportPoint({216, 480, 0}), {0.2f, 0.25f, 0});
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);

    cam->SetTargetTexture(
        RenderTexture::Create({540, 960, 24, RenderTextureFormat::ARGB32, 1, false, FilterMode::Bilinear, "rt"}));
    ExpectNear(cam->ScreenToViewportPoint({270, 480, 0}), {0.5f, 0.5f, 0});
    EXPECT_EQ(cam->pixelWidth(), 540);
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraAndDrawOrderFollowsDepth) {
    Camera* ui = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    ui->SetDepth(5);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0});
    main->SetDepth(-1);
    EXPECT_EQ(Camera::main(), main);
    // Sorted by rising depth: -1 comes before 5, although the other camera was created first.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{main, ui}));

    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->SetEnabled(true);
    GameObject::DestroyImmediate(main->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui}));
}

TEST(RenderTextureTest, RejectsImpossibleDescriptions) {
    RenderTextureDesc empty;
    empty.width = 0;
    // Braces are needed: with parentheses, the statement would declare a variable named `empty`.
    EXPECT_THROW(RenderTexture{empty}, OutOfRangeError);
    RenderTextureDesc samples;
    samples.msaaSamples = 3;
    EXPECT_THROW(RenderTexture{samples}, OutOfRangeError);
}
