/*
 * Checks how ImageEffects redirects the main camera into an off-screen buffer and has a second
 * camera bring that buffer to the screen. The fixture first creates a hand-driven quality manager,
 * the main camera and the effects camera; AddEffects then sets a preset and adds the component,
 * which acts on it at once. From there a test fires the quality signal, ticks the engine or calls
 * NotifyPreRender, depending on which moment it examines. Results are read from the cameras'
 * target textures and from the global shader values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/Container.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/ImageEffects.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

using namespace kelvane::gamegraphics;
using graphics_test::GraphicsTest;
using platform::Camera;
using platform::GameObject;

namespace {

// A quality manager whose preset the test sets by hand.
class StubQualityManager final : public IQualityManager {
public:
    std::optional<QualityData> preset;
    ::kelvane::gamegraphics::Quality Quality() const override { return ::kelvane::gamegraphics::Quality::High; }
    // An empty `preset` is reported as null, the case of a manager that has not chosen yet.
    // Otherwise the pointer leads into the member itself.
    const QualityData* CurrentQualityData() const override { return preset ? &*preset : nullptr; }
    void InitManager() override {}
    // The argument is ignored and Quality() stays High; only the signal matters here. A test
    // assigns `preset` first and fires afterwards, because listeners read it during the signal.
    void SetQuality(::kelvane::gamegraphics::Quality) override { changed.Fire(); }
    platform::Signal<>& OnQualityChanged() override { return changed; }
    platform::Signal<> changed;

protected:
    // Publishing through the CQM contract is how ImageEffects can find this manager. The contract
    // gets a weak handle, so it does not keep the component alive.
    void OnEnable() override {
        auto contract = CQM::Get(this, "");
        contract->QualityManager.Set(platform::Weak<IQualityManager>(this));
        _registration = tarnwick::common::Modules::All().Register(contract);
    }
    void OnDisable() override { _registration.Clear(); }

private:
    platform::DisposableBag _registration;
};

QualityData Preset(GeneralDownsample downsample, bool postProcess = true) {
    return {downsample, AntiAliasing::None, TargetFps::Fps30, postProcess};
}

struct ImageEffectsTest : GraphicsTest {
    // Created ahead of any ImageEffects, so its contract is already registered when the component
    // looks for a preset.
    StubQualityManager* quality = GameObject::Create("QualityManager")->AddComponent<StubQualityManager>();
    Camera* mainCamera = MakeCamera("Main Camera", true);
    GameObject* effectsObject = GameObject::Create("QualityCamera");
    Camera* effectsCamera = effectsObject->AddComponent<Camera>();

    // The base class constructor resets the screen, so the size has to be set here, after it. 1080
    // and 2340 both divide by 4 without remainder.
    ImageEffectsTest() { platform::ui::Screen::SetSize(1080, 2340); }

    static Camera* MakeCamera(const char* name, bool main) {
        auto* camera = GameObject::Create(name)->AddComponent<Camera>();
        if (main) camera->SetTag(Camera::kMainCameraTag);
        return camera;
    }
    // The preset goes in before AddComponent, because the component reads it while being added:
    // tests find the buffer, or its absence, without a tick.
    ImageEffects* AddEffects(std::optional<QualityData> preset) {
        quality->preset = preset;
        return effectsObject->AddComponent<ImageEffects>();
    }
};

}  // namespace

TEST_F(ImageEffectsTest, TheMainCameraRendersIntoABufferSizedByTheDownsampling) {
    struct Case {
        std::optional<QualityData> preset;
        int width, height;
    };
    // Both sides are divided by the factor: 1080 / 2 = 540 and 2340 / 2 = 1170, or 270 and 585 for
    // a factor of 4.
    const Case cases[] = {
        {Preset(GeneralDownsample::Native), 1080, 2340},
        {Preset(GeneralDownsample::Downsample2x2), 540, 1170},
        {Preset(GeneralDownsample::Downsample4x4), 270, 585},
        {std::nullopt, 1080, 2340},  // no preset: full size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto* effects = AddEffects(c.preset);
        const auto& buffer = mainCamera->targetTexture();
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer, effects->mainCameraRT());
        EXPECT_EQ(buffer->width(), c.width);
        EXPECT_EQ(buffer->height(), c.height);
        EXPECT_EQ(buffer->desc().depthBits, 24);
        EXPECT_EQ(buffer->desc().format, platform::RenderTextureFormat::ARGB32);
        // One sample, since the engine's anti-aliasing is at its default after the fixture's
        // reset.
        EXPECT_EQ(buffer->desc().msaaSamples, 1);
        EXPECT_EQ(buffer->desc().filterMode, platform::FilterMode::Bilinear);
        EXPECT_FALSE(buffer->desc().useMipMap);
        EXPECT_EQ(buffer->name(), "Main Camera RT");
        // The copying camera draws nothing of its own.
        EXPECT_EQ(effectsCamera->cullingMask(), 0u);
        EXPECT_EQ(effectsCamera->clearFlags(), platform::CameraClearFlags::Nothing);
        EXPECT_FALSE(effectsCamera->useOcclusionCulling());
        EXPECT_FALSE(effectsCamera->allowHDR());
        EXPECT_TRUE(Logged("ImageEffects initialized."));
        platform::GameObject::Destroy(effects);
        engine.Tick(1.0f / 60);  // destruction runs at the end of the frame and detaches the buffer
        EXPECT_EQ(mainCamera->targetTexture(), nullptr);
    }
}

TEST_F(ImageEffectsTest, TheEngineAntiAliasingSetsTheSampleCount) {
    // Set before the component is added, as the buffer is described at that point. The preset
    // below says None, so the 4 samples can only come from the engine setting.
    platform::QualitySettings::SetAntiAliasing(4);
    AddEffects(Preset(GeneralDownsample::Native));
    EXPECT_EQ(mainCamera->targetTexture()->desc().msaaSamples, 4);
}

TEST_F(ImageEffectsTest, PostProcessingOffLeavesTheMainCameraDrawingToTheScreen) {
    // With post-processing off, the component disables both itself and its camera and makes no
    // buffer, so the main camera goes on drawing straight to the screen.
    auto* effects = AddEffects(Preset(GeneralDownsample::Downsample2x2, false));
    EXPECT_FALSE(effects->enabled());
    EXPECT_FALSE(effectsCamera->enabled());
    EXPECT_EQ(mainCamera->targetTexture(), nullptr);
    EXPECT_EQ(effects->mainCameraRT(), nullptr);
    quality->changed.Fire();  // no longer listening
    EXPECT_EQ(mainCamera->targetTexture(), nullptr);
}

TEST_F(ImageEffectsTest, AQualityChangeRebuildsTheBufferAtTheNewSize) {
    auto* effects = AddEffects(Preset(GeneralDownsample::Native));
    // A copy, not a reference: it must go on naming the old buffer after the camera has been given
    // a new one.
    auto first = mainCamera->targetTexture();
    quality->preset = Preset(GeneralDownsample::Downsample4x4);
    platform::ui::Screen::SetSize(100, 100);  // the full size was taken once and is kept
    quality->changed.Fire();
    ASSERT_NE(mainCamera->targetTexture(), nullptr);
    EXPECT_NE(mainCamera->targetTexture(), first);
    // 1080 / 4 and 2340 / 4. Had the signal read the 100 x 100 screen again, both sides would be
    // 25. No tick may come before these checks, since a frame does pick up a new screen size, as
    // the next test shows.
    EXPECT_EQ(mainCamera->targetTexture()->width(), 270);
    EXPECT_EQ(mainCamera->targetTexture()->height(), 585);
    EXPECT_EQ(effects->screenSize(), glm::vec2(270, 585));
}

TEST_F(ImageEffectsTest, AResizedScreenGetsABufferOfItsNewSizeBeforeTheNextFrame) {
    auto* effects = AddEffects(Preset(GeneralDownsample::Downsample2x2));
    const float before = mainCamera->aspect();
    platform::ui::Screen::SetSize(1600, 900);  // a window turned to landscape
    engine.Tick(1.0f / 60);
    ASSERT_NE(mainCamera->targetTexture(), nullptr);
    EXPECT_EQ(mainCamera->targetTexture(), effects->mainCameraRT());
    // 1600 / 2 and 900 / 2: the preset's factor still applies to the new size.
    EXPECT_EQ(effects->screenSize(), glm::vec2(800, 450));
    EXPECT_NE(mainCamera->aspect(), before);
    // The aspect has to follow the window too, or the picture would keep the portrait ratio of
    // 1080 / 2340, about 0.46.
    EXPECT_FLOAT_EQ(mainCamera->aspect(), 1600.0f / 900.0f);
}

TEST_F(ImageEffectsTest, BeforeRenderingItCopiesTheBufferAndPublishesIt) {
    mainCamera->SetDepth(-1);
    mainCamera->SetFieldOfView(42);
    mainCamera->transform()->SetPosition({1, 2, 3});
    auto* effects = AddEffects(Preset(GeneralDownsample::Downsample2x2));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(effectsObject->transform()->position(), glm::vec3(1, 2, 3));  // follows the main camera

    // Raises by hand the callback in which the settings are copied and the buffer is published.
    // The depth of 0 lies above the main camera's -1, so the copy is drawn after the picture it
    // shows.
    effectsCamera->NotifyPreRender();
    const auto& buffer = effects->mainCameraRT();
    EXPECT_EQ(effectsCamera->depth(), 0.0f);
    EXPECT_EQ(effectsCamera->fieldOfView(), 42.0f);
    EXPECT_EQ(effectsCamera->blitToScreen(), buffer);
    EXPECT_EQ(platform::ShaderGlobals::GetTexture("_InputSampler0"), buffer);
    // The size vector holds width, height and their reciprocals, which give a shader the step of
    // one texel.
    EXPECT_EQ(platform::ShaderGlobals::GetVector("_InputSampler0Size"), glm::vec4(540, 1170, 1.0f / 540, 1.0f / 1170));

    effects->mainCameraEnabled = false;
    // The flag is checked after another pre-render, the point at which it reaches the main camera.
    effectsCamera->NotifyPreRender();
    EXPECT_FALSE(mainCamera->enabled());
}

TEST_F(ImageEffectsTest, ReplacingTheMainCameraMovesTheBufferBeforeTheNextFrame) {
    auto* effects = AddEffects(Preset(GeneralDownsample::Downsample2x2));
    effectsCamera->NotifyPreRender();
    // Left untagged, so it can receive the buffer only because it is handed over explicitly. The
    // old camera must lose its target, or it would no longer draw to the screen.
    auto* replacement = MakeCamera("New Camera", false);
    effects->SetMainCamera(replacement);
    effectsCamera->NotifyPreRender();
    EXPECT_EQ(replacement->targetTexture(), effects->mainCameraRT());
    EXPECT_EQ(mainCamera->targetTexture(), nullptr);

    // The engine's main camera going away: the buffer follows the next main camera.
    effects->SetMainCamera(nullptr);
    GameObject::DestroyImmediate(replacement->gameObject());
    // Tagged and created before the old main camera is destroyed, so a main camera exists at every
    // moment and this one alone is left at the next pre-render.
    auto* next = MakeCamera("Next Camera", true);
    GameObject::DestroyImmediate(mainCamera->gameObject());
    effectsCamera->NotifyPreRender();
    EXPECT_EQ(next->targetTexture(), effects->mainCameraRT());
}

TEST_F(ImageEffectsTest, InputSamplersAreNamedByIndex) {
    auto* effects = AddEffects(std::nullopt);
    platform::RenderTextureDesc desc;
    desc.width = 64;
    desc.height = 32;
    auto texture = platform::RenderTexture::Create(desc);
    effects->SetInputSampler(texture, 2);
    EXPECT_EQ(platform::ShaderGlobals::GetTexture("_InputSampler2"), texture);
    EXPECT_EQ(platform::ShaderGlobals::GetVector("_InputSampler2Size"), glm::vec4(64, 32, 1.0f / 64, 1.0f / 32));
    // A null texture clears the slot: the texture becomes null and the size all zeros, with no
    // reciprocal of 0 computed.
    effects->SetInputSampler(nullptr, 1);
    EXPECT_EQ(platform::ShaderGlobals::GetTexture("_InputSampler1"), nullptr);
    EXPECT_EQ(platform::ShaderGlobals::GetVector("_InputSampler1Size"), glm::vec4(0));
    // A negative index is refused instead of becoming part of a sampler name.
    EXPECT_THROW(effects->SetInputSampler(texture, -1), platform::OutOfRangeError);
}
