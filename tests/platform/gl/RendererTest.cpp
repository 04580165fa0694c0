// Renders into off-screen targets under a real (usually Mesa software) GL context and checks
// pixels where the scene's projection says things are. Skips when no display/context exists.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Errors.h"
#include "platform/Transform.h"
#include "platform/gl/GlTestContext.h"
#include "platform/gl/Image.h"
#include "platform/gl/Renderer.h"

using namespace platform::gl;
using testsupport::GlTestContext;

namespace {

// Channels run from 0 to 1; ExpectColour scales them to bytes, so a red of 0.9 is looked for near
// 229.5.
constexpr glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1}, kGreen{0.1f, 0.8f, 0.2f, 1}, kBlue{0.1f, 0.3f, 0.9f, 1};
constexpr glm::vec4 kGround{0.4f, 0.4f, 0.4f, 1}, kYellow{1.0f, 0.85f, 0.1f, 1};

// A camera high behind the origin looking down at it, with flat full-strength ambient light so
// drawn colours come out exactly.
struct TestCamera {
    glm::vec3 position{0, 6, -6};
    // From (0, 6, -6) this direction passes through the origin, 45 degrees downwards.
    glm::quat rotation = platform::LookRotation(glm::normalize(glm::vec3(0, -6, 6)));
    // Width over height; it must match the target's shape, or the picture is stretched.
    float aspect = 1;

    ViewDef View(RenderTarget* target) const {
        ViewDef v;
        v.view = ViewMatrix(position, rotation);
        v.projection = PerspectiveMatrix(50, aspect, 0.1f, 100);
        v.cameraPosition = position;
        v.light.intensity = 0;
        v.light.ambientSky = v.light.ambientGround = glm::vec3(1);
        v.target = target;
        v.clearColorValue = {0.2f, 0.2f, 0.25f, 1};
        return v;
    }
    // Pixel (origin top-left) of a world point on an image of `size`.
    glm::ivec2 Project(const glm::vec3& world, glm::ivec2 size) const {
        // Takes the matrices from View, so the expected pixel follows the camera that draws. The
        // target plays no part in them, hence the null.
        ViewDef v = View(nullptr);
        glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Maps -1..1 to 0..size and flips y, because image rows count from the top: on 256 pixels,
        // the centre of the view gives 128, 128 and its upper edge gives row 0. A point outside
        // the view gives a pixel outside the image.
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(size.y))};
    }
};

// Scales about the mesh's own origin first and moves it afterwards, so `p` is not multiplied by
// `s`.
glm::mat4 Trs(const glm::vec3& p, const glm::vec3& s = glm::vec3(1)) {
    return glm::scale(glm::translate(glm::mat4(1), p), s);
}

// Compares red, green and blue within 4 steps of 255 and leaves alpha out: a green of 0.8 is 204,
// so 200 to 208 passes.
void ExpectColour(const Image& image, glm::ivec2 at, const glm::vec4& expected, const char* what) {
    glm::u8vec4 got = image.At(at.x, at.y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], expected[c] * 255.0f, 4.0f) << what << " at " << at.x << "," << at.y << " channel " << c;
}

// The box is x, y, width, height. It is clipped to the image, so a box around something near an
// edge may stick out without At throwing.
int CountPixels(const Image& image, glm::ivec4 box, const std::function<bool(glm::u8vec4)>& match) {
    int n = 0;
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.w, image.height); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.z, image.width); ++x)
            n += match(image.At(x, y)) ? 1 : 0;
    return n;
}

// The threshold leaves out the blended edge pixels of antialiased text.
bool IsWhite(glm::u8vec4 p) { return p.x > 220 && p.y > 220 && p.z > 220; }

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context must be current before DetectApi and the Renderer run. Skipping here also
        // keeps the test body from running with a null renderer.
        if (!GlTestContext::Acquire()) GTEST_SKIP() << "no X display or GL 3.3 context";
        renderer = std::make_unique<Renderer>(DetectApi());
    }
    // The shared context lives on between tests, so the renderer goes while there is still a
    // context to release its objects in.
    void TearDown() override { renderer.reset(); }
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(RendererTest, SceneAtReducedResolutionReachesTheScreenWithMeshesLabelsAndUi) {
    ASSERT_EQ(renderer->api(), GlApi::Core33);
    // The scene renders multisampled at half size; the "screen" is a full-size target.
    RenderTarget scene({128, 128, 4, true, true});
    // Twice the scene's size each way, so the blit below also has to scale.
    RenderTarget screen({256, 256, 1, true, true});
    EXPECT_GT(scene.samples(), 1);
    TestCamera camera;
    const glm::vec3 spherePos(-1.5f, 0.6f, 0), boxPos(1.5f, 0.5f, 0), bodyPos(0, 0, 1.5f), labelPos(0, 1.5f, -2.2f);

    // The order matters: the scene is drawn and closed, then copied to the screen target, and only
    // then is the UI drawn on top. A later copy would cover the UI.
    renderer->BeginFrame();
    renderer->BeginView(camera.View(&scene));
    renderer->DrawMesh(renderer->Builtin(BuiltinMesh::Plane), Trs({0, 0, 0}, glm::vec3(20)), {kGround, {}});
    renderer->DrawMesh(renderer->Builtin(BuiltinMesh::Sphere), Trs(spherePos, glm::vec3(1.2f)), {kRed, {}});
    renderer->DrawMesh(renderer->Builtin(BuiltinMesh::RoundedBox), Trs(boxPos), {kGreen, {}});
    // Half the blue as colour, (0.05, 0.15, 0.45) with alpha made up to 1, and the same again as
    // emission. Together they give the (0.1, 0.3, 0.9) checked below, so losing either part halves
    // the result.
    renderer->DrawMesh(renderer->Builtin(BuiltinMesh::RoundedBody), Trs(bodyPos, glm::vec3(1.5f)),
                       {kBlue * 0.5f + glm::vec4(0, 0, 0, 0.5f), {0.05f, 0.15f, 0.45f}});
    renderer->DrawWorldText("42", labelPos, 0.8f, glm::vec4(1));
    renderer->EndView();
    scene.BlitTo(screen.drawFramebuffer(), 0, 0, 256, 256);

    renderer->BeginUi(256, 256, &screen);
    RectDef panel;
    panel.rect = {10, 10, 90, 40};
    panel.color = kYellow;
    panel.cornerRadius = 14;
    renderer->DrawRect(panel);
    TextDef text;
    text.runs = {{"Hi ", glm::vec4(1)}, {"you", glm::vec4(1, 0, 0, 1)}};
    text.rect = {140, 10, 110, 40};
    text.fontSize = 24;
    renderer->DrawText(text);
    renderer->EndUi();
    renderer->EndFrame();
    CheckGlError("scene");
    // Five scene draws, a panel and a text fit in this; it is an upper limit, not an exact count.
    EXPECT_LE(renderer->stats().drawCalls, 8);

    Image image = ReadPixels(screen.resolvedFramebuffer(), 256, 256);
    const glm::ivec2 size(256, 256);
    ExpectColour(image, camera.Project(spherePos, size), kRed, "sphere");
    // The box is one unit high around its centre, so half a unit up is its top face, which the
    // high camera sees.
    ExpectColour(image, camera.Project(boxPos + glm::vec3(0, 0.5f, 0), size), kGreen, "box top");
    // A spot on the plane clear of the sphere, the box and the body.
    ExpectColour(image, camera.Project({3, 0, 3}, size), kGround, "ground");
    // The body glows: its lit colour plus emission.
    ExpectColour(image, camera.Project(bodyPos + glm::vec3(0, 0.6f, 0), size), glm::vec4(0.1f, 0.3f, 0.9f, 1), "body");
    ExpectColour(image, {55, 30}, kYellow, "panel centre");
    // The panel begins at (10, 10) with a corner radius of 14, so the arc's centre is (24, 24).
    // Pixel (11, 11) is about 18 away from it, outside the arc, and must not show the panel's
    // yellow of (255, 217, 25).
    EXPECT_FALSE(glm::all(glm::lessThan(glm::abs(glm::vec3(image.At(11, 11)) - glm::vec3(255, 217, 25)), glm::vec3(10))))
        << "the panel's corner is rounded off";

    glm::ivec2 label = camera.Project(labelPos, size);
    // Counts in a window around the projected position, so the exact shape and place of the glyphs
    // may vary.
    EXPECT_GT(CountPixels(image, {label.x - 30, label.y - 20, 60, 40}, IsWhite), 40) << "the label is drawn";
    EXPECT_GT(CountPixels(image, {140, 10, 110, 40}, IsWhite), 30) << "white text";
    EXPECT_GT(CountPixels(image, {140, 10, 110, 40}, [](glm::u8vec4 p) { return p.x > 200 && p.y < 60; }), 20)
        << "red run";

    std::string path = (std::filesystem::temp_directory_path() / "hc_gl_scene.png").string();
    WritePng(path, image);
    Image back = ReadPng(path);
    EXPECT_EQ(back.rgba, image.rgba);
    std::filesystem::remove(path);
}

TEST_F(RendererTest, FatWeightVisiblySwellsTheBody) {
    RenderTarget target({160, 160, 1, true, false});
    TestCamera camera;
    // Level with the middle of the one-unit body and looking straight at it, so rows of the image
    // cut it horizontally.
    camera.position = {0, 0.5f, -3};
    camera.rotation = glm::quat(1, 0, 0, 0);
    struct Silhouette {
        int area = 0, width = 0;
    };
    // Draws the body alone with the given fat weight and measures its outline in pixels: the area
    // is the sum over the rows, the width is the widest row.
    auto body = [&](float weight) {
        renderer->BeginView(camera.View(&target));
        renderer->DrawMesh(renderer->Builtin(BuiltinMesh::RoundedBody), Trs({0, 0, 0}), {kBlue, {}}, {0, weight});
        renderer->EndView();
        Image image = ReadPixels(target.resolvedFramebuffer(), 160, 160);
        Silhouette s;
        for (int y = 0; y < 160; ++y) {
            // The body's blue is about (26, 77, 230) and passes; the clear colour of about (51,
            // 51, 64) fails on its blue channel.
            int row = CountPixels(image, {0, y, 160, 1}, [](glm::u8vec4 p) { return p.z > 180 && p.x < 60; });
            s.area += row;
            s.width = std::max(s.width, row);
        }
        return s;
    };
    Silhouette thin = body(0), fat = body(1);
    // Without this floor an invisible thin body would let the two ratios below pass for almost any
    // fat one.
    EXPECT_GT(thin.area, 500);
    // Whole-number form of 1.3 times: a thin width of 40 asks for more than 52.
    EXPECT_GT(fat.width, thin.width * 13 / 10);
    EXPECT_GT(fat.area, thin.area * 12 / 10);
}

TEST_F(RendererTest, FillAmountsCutRectanglesByMethodAndOrigin) {
    RenderTarget target({100, 100, 1, false, false});
    struct Case {
        const char* name;
        FillMethod method;
        // What a number means depends on the method: 0 is the left for horizontal but the bottom
        // for vertical fills, and 2 is the top for radial ones.
        int origin;
        float amount;
        glm::ivec2 filled, empty;
    };
    // The sample points lie on either side of each cut. Filling 0.3 from the bottom of 100 rows
    // covers rows 70 to 99, so row 90 is yellow and row 20 stays black; a quarter turn clockwise
    // from the top covers the upper right quadrant.
    const Case cases[] = {
        {"horizontal from left", FillMethod::Horizontal, 0, 0.5f, {25, 50}, {75, 50}},
        {"horizontal from right", FillMethod::Horizontal, 1, 0.5f, {75, 50}, {25, 50}},
        {"vertical from bottom", FillMethod::Vertical, 0, 0.3f, {50, 90}, {50, 20}},
        {"radial from top clockwise", FillMethod::Radial360, 2, 0.25f, {75, 25}, {25, 25}},
    };
    for (const Case& c : cases) {
        // A view without draws just clears the target to black; otherwise the yellow of the case
        // before would remain.
        renderer->BeginView([&] {
            ViewDef v;
            v.target = &target;
            v.clearColorValue = {0, 0, 0, 1};
            return v;
        }());
        renderer->EndView();
        renderer->BeginUi(100, 100, &target);
        RectDef r;
        r.rect = {0, 0, 100, 100};
        r.color = kYellow;
        r.fill = c.method;
        r.fillOrigin = c.origin;
        r.fillAmount = c.amount;
        renderer->DrawRect(r);
        renderer->EndUi();
        Image image = ReadPixels(target.resolvedFramebuffer(), 100, 100);
        // Red alone decides: the yellow has 255 and the cleared black 0.
        EXPECT_GT(image.At(c.filled.x, c.filled.y).x, 200) << c.name;
        EXPECT_LT(image.At(c.empty.x, c.empty.y).x, 20) << c.name;
    }
}

TEST_F(RendererTest, ThousandsOfTilesTakeAFewDrawCalls) {
    // A tall portrait frame like the game's: 2400 tiles, 20 bodies, a canvas of panels and text.
    RenderTarget target({540, 960, 1, true, true});
    TestCamera camera;
    camera.aspect = 540.0f / 960.0f;
    camera.position = {0, 22, -18};
    camera.rotation = platform::LookRotation(glm::normalize(glm::vec3(0, -22, 26)));
    auto frame = [&] {
        renderer->BeginFrame();
        ViewDef view = camera.View(&target);
        // Replaces the camera's flat test light with the default one, as no colours are checked
        // here.
        view.light = LightDef{};
        renderer->BeginView(view);
        for (int z = 0; z < 60; ++z)
            for (int x = 0; x < 40; ++x)
                renderer->DrawMesh(
                    renderer->Builtin(BuiltinMesh::RoundedBox), Trs({x - 20.0f, -0.5f, z}, {0.96f, 1, 0.96f}),
                    {(x + z) % 2 ? glm::vec4(0.95f, 0.95f, 0.97f, 1) : glm::vec4(0.85f, 0.88f, 0.95f, 1), {}});
        // Five columns and four rows: the remainder picks x from -6 to 6, and whole-number
        // division picks z from 4 to 16. The labels use the same grid, 1.6 up.
        for (int i = 0; i < 20; ++i)
            renderer->DrawMesh(renderer->Builtin(BuiltinMesh::RoundedBody),
                               Trs({(i % 5) * 3 - 6.0f, 0, (i / 5) * 4 + 4.0f}), {kRed, {}}, {0, 0.5f});
        for (int i = 0; i < 20; ++i)
            renderer->DrawWorldText(std::to_string(i * 7), {(i % 5) * 3 - 6.0f, 1.6f, (i / 5) * 4 + 4.0f}, 0.7f,
                                    glm::vec4(1));
        renderer->EndView();
        renderer->BeginUi(540, 960, &target);
        for (int i = 0; i < 12; ++i) {
            RectDef r;
            r.rect = {20.0f + (i % 4) * 130.0f, 20.0f + (i / 4) * 70.0f, 110, 50};
            r.color = kYellow;
            r.cornerRadius = 16;
            renderer->DrawRect(r);
        }
        TextDef t;
        t.runs = {{"LEVEL 12", glm::vec4(1)}};
        t.rect = {0, 860, 540, 80};
        t.fontSize = 48;
        renderer->DrawText(t);
        renderer->EndUi();
        renderer->EndFrame();
        // Waits until GL has finished drawing, so the measured time covers rendering and not just
        // the queuing of commands.
        glFinish();
    };
    frame();  // warm-up: text textures, driver shader variants
    const int frames = 10;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    std::cout << "[ frame    ] 2400 tiles + 20 bodies + canvas at 540x960: " << ms << " ms on "
              << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << " (" << renderer->stats().triangles
              << " triangles, " << renderer->stats().drawCalls << " draw calls)\n";
    // The time is reported but not checked, since it depends on the machine.
    RecordProperty("frame_ms", std::to_string(ms));
    // Set HC_DUMP in the environment to look at the frame that was measured.
    if (std::getenv("HC_DUMP")) WritePng("/tmp/tiles_frame.png", ReadPixels(target.resolvedFramebuffer(), 540, 960));
    // Eleven frames have run by now, so the limit can hold only if the counts start anew with each
    // frame.
    EXPECT_LE(renderer->stats().drawCalls, 8);
    // Tiles, bodies and panels alone; labels and text may add to it, hence a lower limit.
    EXPECT_GE(renderer->stats().instances, 2400 + 20 + 12);
}

TEST_F(RendererTest, PassesRefuseMisuse) {
    // No view is open yet, so there is no pass for the mesh to go into.
    EXPECT_THROW(renderer->DrawMesh(renderer->Builtin(BuiltinMesh::Box), glm::mat4(1), {}),
                 platform::InvalidOperationError);
    EXPECT_THROW(renderer->EndUi(), platform::InvalidOperationError);
    renderer->BeginUi(10, 10);
    // A refused call must leave the open UI pass intact: the EndUi that follows has to succeed.
    EXPECT_THROW(renderer->BeginView({}), platform::InvalidOperationError);
    renderer->EndUi();
    renderer->BeginView({});
    // With a view open the pass check is met, so it is the unknown mesh number that gets refused,
    // and with another exception type.
    EXPECT_THROW(renderer->DrawMesh(99, glm::mat4(1), {}), platform::OutOfRangeError);
    renderer->EndView();
    EXPECT_THROW(renderer->AddMesh(MeshData{}), platform::InvalidOperationError);
    EXPECT_THROW(RenderTarget({0, 10, 1, true, true}), platform::OutOfRangeError);
}

// Stands outside the fixture, which would make a Core 3.3 context current; here Acquire makes the
// ES one current, and the renderer must be built for it.
TEST(GlesRendererTest, ShadersBuildAndDrawUnderGles3) {
    if (!GlTestContext::Acquire(GlTestContext::Flavour::Es30)) GTEST_SKIP() << "no GLES 3.0 context";
    ASSERT_EQ(DetectApi(), GlApi::Es30);
    Renderer renderer(GlApi::Es30);
    RenderTarget target({32, 32, 4, true, true});
    ViewDef view;
    view.target = &target;
    view.clearColorValue = {0, 0, 1, 1};
    renderer.BeginView(view);
    // No pixel of the body is checked; the draw is there to run the mesh shader, with CheckGlError
    // at the end catching GL errors.
    renderer.DrawMesh(renderer.Builtin(BuiltinMesh::RoundedBody), glm::mat4(1), {kRed, {}}, {0, 1});
    renderer.EndView();
    renderer.BeginUi(32, 32, &target);
    RectDef r;
    r.rect = {0, 0, 8, 8};
    r.color = kYellow;
    renderer.DrawRect(r);
    // Text through the glyph atlas: a white "W" on the right half.
    TextDef text;
    text.runs = {{"W", glm::vec4(1)}};
    text.rect = {12, 4, 20, 24};
    text.fontSize = 20;
    renderer.DrawText(text);
    renderer.EndUi();
    // A target with four samples has to be resolved before its pixels are read; the single-sample
    // targets above are read without this step.
    target.Resolve();
    Image image = ReadPixels(target.resolvedFramebuffer(), 32, 32);
    ExpectColour(image, {4, 4}, kYellow, "rect");
    ExpectColour(image, {31, 31}, {0, 0, 1, 1}, "clear");
    int white = 0;
    // Starts at column 12, past the 8-pixel yellow rectangle, whose full red would count as well.
    for (int y = 0; y < 32; ++y)
        for (int x = 12; x < 32; ++x) white += image.At(x, y).x > 200 ? 1 : 0;
    EXPECT_GT(white, 20) << "the glyph is missing";
    CheckGlError("gles");
}
