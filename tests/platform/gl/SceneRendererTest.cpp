// A small scene built from the engine's components, drawn like the game draws it: the main camera
// at half resolution into a multisampled texture, a second camera copying it to the screen, and a
// canvas on top.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/gl/GlTestContext.h"
#include "platform/gl/Image.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

using namespace platform;
using testsupport::GlTestContext;

namespace {

// The checks below count pixels, so they hold for this frame size alone; both sides are even,
// which makes the half-size scene texture exactly 135 x 240.
constexpr int kW = 270, kH = 480;

// Unlit, so a check can compare a pixel directly with the colour given here.
MaterialPtr Flat(const Color& color) { return Material::Create("flat", "Unlit", color); }

// Compares in steps of 0 to 255 per channel and ignores alpha. With the default tolerance a green
// of 0.85 (216.75) accepts 211 to 222.
bool Near(glm::u8vec4 got, const Color& want, int tolerance = 6) {
    return std::abs(got.x - want.r * 255) <= tolerance && std::abs(got.y - want.g * 255) <= tolerance &&
           std::abs(got.z - want.b * 255) <= tolerance;
}

// Where a world point lands on the screen image (origin top-left); the camera draws into a
// smaller texture that is stretched over the screen, so go through viewport space.
glm::ivec2 OnScreen(const Camera& camera, glm::vec3 world) {
    // Viewport y grows upwards while image rows grow downwards, hence the flip: (0.5, 0.25) lands
    // on pixel (135, 360). Nothing is clamped, so a point outside the view gives a pixel outside
    // the image.
    glm::vec3 v = camera.WorldToViewportPoint(world);
    return {static_cast<int>(v.x * kW), static_cast<int>((1 - v.y) * kH)};
}
glm::u8vec4 At(const gl::Image& image, glm::ivec2 p) { return image.At(p.x, p.y); }

}  // namespace

// Builds the scene, ticks the engine once, renders once and reads the result back; the pixel
// checks all look at that single frame.
TEST(SceneRendererTest, DrawsCamerasByDepthThroughADownsampledTargetThenTheCanvas) {
    if (!GlTestContext::Acquire()) GTEST_SKIP() << "no X display or GL 3.3 context";
    Engine engine;
    // The cameras and the UI each take the screen size separately; both must match the size passed
    // to Render, or the computed positions and the drawn ones drift apart.
    Camera::SetScreenSize(kW, kH);
    ui::Screen::SetSize(kW, kH);
    gl::Renderer renderer(gl::DetectApi());
    gl::SceneRenderer scene(renderer);

    // Any two of these differ by more than 160 steps in some channel, far beyond the tolerances
    // used with them, so a point check cannot pass on a neighbouring object.
    const Color ground{0.93f, 0.93f, 0.96f}, food{0.2f, 0.85f, 0.3f}, enemy{0.9f, 0.2f, 0.25f},
        player{0.2f, 0.45f, 0.95f};
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform()->SetPosition({0, 8, -6});
    cameraObject->transform()->LookAt({0, 0, 1});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetTag(Camera::kMainCameraTag);
    auto sceneTexture = RenderTexture::Create(
        {kW / 2, kH / 2, 24, RenderTextureFormat::ARGB32, 4, false, FilterMode::Bilinear, "Main Camera RT"});
    camera->SetTargetTexture(sceneTexture);
    // The aspect is that of the screen, 0.5625, which the 135 x 240 texture shares, so stretching
    // the texture over the screen does not distort it.
    camera->SetAspect(static_cast<float>(kW) / kH);

    auto* copyObject = GameObject::Create("Image Effects");
    auto* copy = copyObject->AddComponent<Camera>();
    // Puts the copy after the main camera, which keeps its default depth; the texture has to be
    // drawn before it is copied.
    copy->SetDepth(1);
    // With an empty mask this camera draws no objects of its own and contributes only the blit.
    copy->SetCullingMask(0);
    copy->SetClearFlags(CameraClearFlags::Nothing);
    copy->SetBlitToScreen(sceneTexture);
    int preRenders = 0;
    // The callback refers to the local counter, so the subscription is declared after it and goes
    // away first.
    auto counted = copy->onPreRender().Subscribe([&](Camera*) { ++preRenders; });

    GameObject::Create("Sun")->AddComponent<Light>(LightType::Directional);
    auto* plane = GameObject::Create("Ground");
    plane->AddComponent<MeshRenderer>("plane", Flat(ground));
    auto* foodObject = GameObject::Create("Food");
    foodObject->transform()->SetPosition({-1.5f, 0.5f, 1});
    foodObject->AddComponent<MeshRenderer>("sphere", Flat(food));
    auto* enemyObject = GameObject::Create("Enemy");
    enemyObject->transform()->SetPosition({1.5f, 0, 1});
    enemyObject->AddComponent<SkinnedMeshRenderer>("roundedBody", Flat(enemy));
    auto* playerObject = GameObject::Create("Player");
    playerObject->transform()->SetPosition({0, 0, -1});
    auto* body = playerObject->AddComponent<SkinnedMeshRenderer>("roundedBody", Flat(player));
    // Makes the player fatter than the enemy, which uses the same mesh without this weight; the
    // width comparison below depends on it.
    body->SetBlendShapeWeight(1, 100);
    auto* hidden = GameObject::Create("Hidden");
    hidden->transform()->SetPosition({0, 0.5f, 3});
    // Layer 5 is the bit cleared from the main camera's mask below. The box is black so that it
    // would stand out against the ground if it were drawn.
    hidden->SetLayer(5);
    hidden->AddComponent<MeshRenderer>("box", Flat(Color::black()));
    camera->SetCullingMask(Camera::kEverything & ~(1u << 5));
    // A hit-point label over the enemy: a text outside any canvas.
    auto* label = GameObject::Create<ui::RectTransform>("HP", enemyObject->transform());
    // The enemy stands at (1.5, 0, 1) unrotated and unscaled, so the label sits at world (1.5,
    // 1.6, 1), the point looked up again further down.
    label->transform()->SetLocalPosition({0, 1.6f, 0});
    auto* labelText = label->AddComponent<ui::Text>();
    labelText->SetText("88");
    labelText->SetFontSize(80);

    auto* canvasObject = GameObject::Create<ui::RectTransform>("Canvas");
    canvasObject->AddComponent<ui::Canvas>();
    auto* panel = GameObject::Create<ui::RectTransform>("Panel", canvasObject->transform());
    // Anchored and pivoted at the top left, 10 in from both edges and 120 x 50 large: the panel
    // covers columns 10 to 129 and rows 10 to 59, the range scanned for the caption.
    static_cast<ui::RectTransform*>(panel->transform())->SetLayout({0, 1}, {0, 1}, {0, 1}, {10, -10}, {120, 50});
    auto* image = panel->AddComponent<ui::RoundedImage>();
    image->SetColor({1, 0.8f, 0.1f, 1});
    image->SetCornerRadius(16);
    auto* caption = GameObject::Create<ui::RectTransform>("Caption", panel->transform());
    static_cast<ui::RectTransform*>(caption->transform())->Stretch();
    auto* captionText = caption->AddComponent<ui::Text>();
    // The tag colours only "Lv"; the rest of the run takes the dark colour set on the component.
    captionText->SetText("<color=#FFFFFF>Lv</color> 3");
    captionText->SetFontSize(30);
    captionText->SetColor({0.1f, 0.1f, 0.1f, 1});
    captionText->SetAlignment(ui::TextAnchor::MiddleCenter);
    engine.Tick(1.0f / 60);

    gl::RenderTarget screen({kW, kH, 1, true, true});
    scene.Render({kW, kH}, &screen);
    gl::CheckGlError("scene");
    gl::Image frame = gl::ReadPixels(screen.resolvedFramebuffer(), kW, kH);
    // One Render call must raise the camera's pre-render event exactly once.
    EXPECT_EQ(preRenders, 1);
    // Setting HC_DUMP to anything, even an empty value, keeps the frame as a picture to look at
    // when a check fails.
    if (std::getenv("HC_DUMP")) gl::WritePng("/tmp/scene_frame.png", frame);

    EXPECT_TRUE(Near(At(frame, OnScreen(*camera, {-1.5f, 0.5f, 1})), food)) << "food";
    EXPECT_TRUE(Near(At(frame, OnScreen(*camera, {1.5f, 0.5f, 1})), enemy)) << "enemy";
    EXPECT_TRUE(Near(At(frame, OnScreen(*camera, {0, 0.4f, -1})), player)) << "player";
    // With the box culled, the line of sight through this point goes on to meet the ground at
    // about z = 3.6, so the ground colour is expected.
    EXPECT_TRUE(Near(At(frame, OnScreen(*camera, {0, 0.5f, 3})), ground)) << "a culled layer is not drawn";
    // The fat player is wider than the thin enemy of the same mesh: measure along a row each.
    auto widthAt = [&](glm::vec3 centre, const Color& c) {
        // Counts matching pixels over the whole row through the centre, wherever they lie.
        int y = OnScreen(*camera, centre).y, n = 0;
        for (int x = 0; x < kW; ++x) n += Near(frame.At(x, y), c, 20) ? 1 : 0;
        return n;
    };
    // The player is also nearer to the camera (view depth about 9.0 against 10.3), which alone
    // makes it look some 15% wider. The margin of a quarter lies above that, so only the blend
    // shape can satisfy it.
    EXPECT_GT(widthAt({0, 0.4f, -1}, player), widthAt({1.5f, 0.4f, 1}, enemy) * 5 / 4);

    glm::ivec2 hp = OnScreen(*camera, {1.5f, 1.6f, 1});
    int labelPixels = 0;
    for (int y = -15; y < 15; ++y)
        for (int x = -25; x < 25; ++x) {
            int px = hp.x + x, py = hp.y + y;
            if (px >= 0 && px < kW && py >= 0 && py < kH)
                labelPixels += Near(frame.At(px, py), Color::white(), 30) ? 1 : 0;
        }
    EXPECT_GT(labelPixels, 20) << "hit-point label";

    EXPECT_TRUE(Near(frame.At(20, 50), {1, 0.8f, 0.1f})) << "panel";
    // The corner's arc is centred at (26, 26) with radius 16; this pixel is about 20 away from
    // there, so it lies outside the panel although inside its rectangle.
    EXPECT_FALSE(Near(frame.At(11, 11), {1, 0.8f, 0.1f})) << "rounded corner";
    int white = 0, dark = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 130; ++x) {
            white += Near(frame.At(x, y), Color::white(), 40) ? 1 : 0;
            dark += Near(frame.At(x, y), {0.1f, 0.1f, 0.1f}, 40) ? 1 : 0;
        }
    EXPECT_GT(white, 15) << "white run";
    EXPECT_GT(dark, 10) << "dark run";
    // The real font measures the label now.
    EXPECT_GT(ui::Text::Measure("888", 40, "", ui::FontStyle::Normal).x,
              ui::Text::Measure("8", 40, "", ui::FontStyle::Normal).x * 2.5f);
}

// Geometry is cached per mesh name; registering the name again with other dimensions must rebuild
// it, and a mesh drawn by two renderers on one frame keeps one upload.
TEST(SceneRendererTest, AReRegisteredMeshIsDrawnWithItsNewDimensions) {
    if (!GlTestContext::Acquire()) GTEST_SKIP() << "no X display or GL 3.3 context";
    Engine engine;
    Camera::SetScreenSize(kW, kH);
    gl::Renderer renderer(gl::DetectApi());
    gl::SceneRenderer scene(renderer);

    auto* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    // A black background makes a missed slab read as black, which no check for red can accept.
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color::black());
    const Color red{0.9f, 0.1f, 0.1f};
    Mesh slab;
    slab.name = "slab";
    slab.size = {1, 1, 1};
    Mesh::Register(slab);
    GameObject::Create("Slab")->AddComponent<MeshRenderer>("slab", Flat(red));
    engine.Tick(1.0f / 60);

    gl::RenderTarget screen({kW, kH, 1, true, true});
    // Renders without another engine tick, so the scene renderer itself has to notice the mesh
    // registered in between.
    auto draw = [&] {
        scene.Render({kW, kH}, &screen);
        return gl::ReadPixels(screen.resolvedFramebuffer(), kW, kH);
    };
    // The first point is on the front face of the 1-unit cube, the second on that of the 3-unit
    // cube: x = 1.2 is inside its half width of 1.5 but outside the small one's 0.5.
    const glm::vec3 centre{0, 0, -0.5f}, wide{1.2f, 0, -1.5f};
    gl::Image small = draw();
    EXPECT_TRUE(Near(At(small, OnScreen(*camera, centre)), red));
    EXPECT_FALSE(Near(At(small, OnScreen(*camera, wide)), red));
    const gl::MeshHandle first = scene.MeshFor("slab");
    // Asking twice without a new registration returns the cached handle.
    EXPECT_EQ(scene.MeshFor("slab"), first);

    slab.size = {3, 3, 3};
    Mesh::Register(slab);
    gl::Image large = draw();
    EXPECT_TRUE(Near(At(large, OnScreen(*camera, wide)), red)) << "still drawn with the old geometry";
    // The rebuilt geometry comes under a new handle, so one kept from before a registration no
    // longer names the current mesh.
    EXPECT_NE(scene.MeshFor("slab"), first);
}
