/*
 * Redirects the main camera into an off-screen buffer and shows that buffer through a second
 * camera on this object. Enable waits for the quality manager and then calls Initialize, which
 * tears down the old set-up, sizes a new buffer and hooks the second camera's pre-render event.
 * From then on Update follows the main camera's pose and watches the screen size, while
 * OnPreRender reattaches the buffer if the main camera has changed and hands it to the screen and
 * the shaders. Everything hangs on _mainCameraRT, so cameras are detached from it before it is
 * dropped.
 */
#include "graphics/ImageEffects.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <glm/vec4.hpp>

#include "core/Container.h"
#include "platform/Async.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/device/Application.h"
#include "platform/ui/Screen.h"
#include "util/KelvaneLog.h"

namespace kelvane::gamegraphics {

using platform::Camera;

Camera* ImageEffects::MainCamera() const {
    if (auto* camera = _mainCamera.Get()) return camera;
    return Camera::main();
}

void ImageEffects::Awake() { UsePhases(platform::kPhaseUpdate); }

void ImageEffects::OnEnable() { StartRoutine(Enable()); }

platform::Task<> ImageEffects::Enable() {
    auto cqm = co_await tarnwick::common::Modules::All().ResolveAsync<CQM>();
    qualityManager = cqm->QualityManager.Value();
    // Enabling again without a disable in between must not add a second handler. OnDisable resets
    // the flag, so the next enabling subscribes afresh.
    if (!_subscribed) {
        if (auto* manager = qualityManager.Get()) {
            _qualityChanged = manager->OnQualityChanged().Subscribe([this] { Initialize(); });
            _subscribed = true;
        }
    }
    // Runs even if the manager is gone; Initialize then finds no preset and builds a buffer of
    // full screen size.
    Initialize();
}

void ImageEffects::OnDisable() {
    Clear();
    _preRender.Dispose();
    _qualityChanged.Dispose();
    _subscribed = false;
}

// The buffer pointer is reset last because the check on the previous camera compares against it.
// That camera is released only if it still draws into this buffer, so a target it was given
// elsewhere stays.
void ImageEffects::Clear() {
    ReleaseTargetTexture();
    if (auto* previous = _prevMainCamera.Get(); previous && _mainCameraRT && previous->targetTexture() == _mainCameraRT)
        previous->SetTargetTexture(nullptr);
    if (auto* own = _imageEffectsCamera.Get()) own->SetBlitToScreen(nullptr);
    _mainCameraRT.reset();
}

void ImageEffects::ReleaseTargetTexture() {
    if (auto* main = MainCamera()) main->SetTargetTexture(nullptr);
}

void ImageEffects::Initialize() {
    Clear();

    const QualityData* preset = nullptr;
    if (auto* manager = qualityManager.Get()) preset = manager->CurrentQualityData();
    // Without a preset the set-up goes on at native size; only a preset that turns post-processing
    // off stops it.
    if (preset && !preset->PostProcessEnabled) {
        if (auto* own = gameObject()->GetComponent<Camera>()) own->SetEnabled(false);
        // A later preset is taken up once the component is enabled again, as
        // QualityManager::InitManager does.
        SetEnabled(false);
        return;
    }

    // Pins the engine's main camera when none was set, so a later change of Camera::main() does
    // not switch the source while this one lives.
    if (!_mainCamera) _mainCamera = Camera::main();
    Camera* main = MainCamera();
    Camera* own = gameObject()->GetComponent<Camera>();
    if (!main || main == own) return;  // drawing into our own buffer would copy nothing

    // Measured only while still zero; Update overwrites the value itself when the screen changes.
    if (_screenSizeOrigin == glm::vec2(0.0f))
        _screenSizeOrigin = {static_cast<float>(platform::ui::Screen::width()),
                             static_cast<float>(platform::ui::Screen::height())};
    _screenSize = _screenSizeOrigin;
    // An anti-aliasing setting of 0 means off, but the buffer needs at least one sample per pixel.
    const int samples = std::max(platform::QualitySettings::antiAliasing(), 1);
    if (preset) {
        switch (preset->GeneralDownsample) {
            case GeneralDownsample::Downsample4x4: _screenSize = _screenSizeOrigin * 0.25f; break;
            case GeneralDownsample::Downsample2x2: _screenSize = _screenSizeOrigin * 0.5f; break;
            case GeneralDownsample::Native: break;
        }
    }

    if (!_mainCameraRT) {
        platform::RenderTextureDesc desc;
        // The cast drops fractions: a 1366x768 screen at Downsample4x4 gives 341.5x192 and so a
        // 341x192 buffer. The lower bound of 1 keeps a tiny or zero-sized screen from asking for
        // an empty texture.
        desc.width = std::max(1, static_cast<int>(_screenSize.x));
        desc.height = std::max(1, static_cast<int>(_screenSize.y));
        desc.depthBits = 24;
        desc.format = platform::RenderTextureFormat::ARGB32;
        desc.msaaSamples = samples;
        desc.useMipMap = false;
        desc.filterMode = platform::FilterMode::Bilinear;
        desc.name = "Main Camera RT";
        _mainCameraRT = platform::RenderTexture::Create(std::move(desc));
        // OnPreRender attaches the buffer only when the camera changes, so a rebuild for the same
        // camera has to attach it here.
        main->SetTargetTexture(_mainCameraRT);
    }

    if (!own) own = gameObject()->AddComponent<Camera>();
    _imageEffectsCamera = own;
    // Already one step after the main camera for the first frame's draw order.
    own->SetDepth(main->depth() + 1);
    own->SetCullingMask(0);
    own->SetClearFlags(platform::CameraClearFlags::Nothing);
    own->SetUseOcclusionCulling(false);
    own->SetAllowHDR(false);
    own->SetEnabled(true);
    _preRender = own->onPreRender().Subscribe([this](Camera* const&) { OnPreRender(); });

    gameObject()->SetActive(true);
    kelvane::utils::KelvaneLog::Log("ImageEffects initialized.");
}

void ImageEffects::Update() {
    // A window or page that changes size gets a buffer of its new size before the next frame is
    // drawn; a buffer of the old size would be stretched out of shape on the screen.
    const glm::vec2 screen(static_cast<float>(platform::ui::Screen::width()),
                           static_cast<float>(platform::ui::Screen::height()));
    if (_mainCameraRT && _screenSizeOrigin != glm::vec2(0.0f) && screen != _screenSizeOrigin) {
        // Must be stored before Initialize, which sizes the buffer from this value and would
        // otherwise reuse the old one.
        _screenSizeOrigin = screen;
        Initialize();
        // Initialize may have disabled this component because the preset has post-processing off.
        if (!isActiveAndEnabled()) return;
    }
    if (auto* main = MainCamera()) {
        transform()->SetPosition(main->transform()->position());
        transform()->SetRotation(main->transform()->rotation());
    }
}

void ImageEffects::OnPreRender() {
    Camera* main = MainCamera();
    Camera* previous = _prevMainCamera.Get();
    // Also true on the first frame, when no previous camera is recorded yet.
    if (main != previous) {
        if (previous && _mainCameraRT && previous->targetTexture() == _mainCameraRT) previous->SetTargetTexture(nullptr);
        if (main) main->SetTargetTexture(_mainCameraRT);
        _prevMainCamera = main;
    }
    Camera* own = _imageEffectsCamera.Get();
    if (!main || !own) return;

    own->SetDepth(main->depth() + 1);
    own->SetFieldOfView(main->fieldOfView());
    SetInputSampler(_mainCameraRT, 0);
    own->SetBlitToScreen(_mainCameraRT);
    _tempRT.clear();
    main->SetEnabled(mainCameraEnabled);
}

void ImageEffects::SetInputSampler(const platform::RenderTexturePtr& texture, int index) {
    if (index < 0) throw platform::OutOfRangeError("input sampler index " + std::to_string(index) + " is negative");
    // Names are built once and kept, filling gaps on the way: index 2 on an empty cache creates
    // the names for 0, 1 and 2. The references below are taken after this loop because growing the
    // vector would invalidate them.
    while (static_cast<int>(_inputSamplerCache.size()) <= index) {
        const auto k = _inputSamplerCache.size();
        _inputSamplerCache.emplace_back(fmt::format("_InputSampler{}", k), fmt::format("_InputSampler{}Size", k));
    }
    const auto& [textureName, sizeName] = _inputSamplerCache[static_cast<std::size_t>(index)];
    platform::ShaderGlobals::SetTexture(textureName, texture);
    // A null texture has no size to publish, so the size vector keeps its last value. A 480x270
    // buffer gives (480, 270, 1/480, 1/270).
    if (texture) {
        const auto w = static_cast<float>(texture->width());
        const auto h = static_cast<float>(texture->height());
        platform::ShaderGlobals::SetVector(sizeName, glm::vec4(w, h, 1.0f / w, 1.0f / h));
    }
}

}  // namespace kelvane::gamegraphics
