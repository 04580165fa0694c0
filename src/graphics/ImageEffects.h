#pragma once
// ImageEffects: lets the scene render at a reduced resolution. The main camera draws into an
// off-screen buffer ("Main Camera RT") sized by the quality preset's downsampling; the camera on
// this object draws no objects itself and, right before it renders, copies that buffer to the
// screen and publishes it to shaders as "_InputSampler0" (size vector "_InputSampler0Size").
//
// Enabling waits for CQM in Modules::All(), listens to OnQualityChanged and runs Initialize(); a
// preset with post-processing off disables this component and its camera, and the main camera draws
// straight to the screen. Disabling detaches and drops the buffer. The full screen size is taken
// at the first Initialize and kept for later rebuilds; only a change of the screen's own size (a
// resized window or page) takes it again and rebuilds the buffer. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "contracts/IQualityManager.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/RenderTexture.h"

namespace kelvane::gamegraphics {

class ImageEffects final : public platform::Component {
public:
    // The main camera's enabled state, re-applied every frame.
    bool mainCameraEnabled = true;

    // The scene camera to capture: the one set here, else the engine's main camera.
    platform::Camera* MainCamera() const;
    void SetMainCamera(platform::Camera* camera) { _mainCamera = camera; }

    // Rebuilds the set-up from the quality manager's current preset.
    void Initialize();
    // Detaches the buffer from the main camera.
    void ReleaseTargetTexture();
    // Publishes `texture` to shaders as "_InputSampler<index>" with its size vector
    // "_InputSampler<index>Size" = (width, height, 1 / width, 1 / height).
    void SetInputSampler(const platform::RenderTexturePtr& texture, int index);

    const platform::RenderTexturePtr& mainCameraRT() const { return _mainCameraRT; }
    glm::vec2 screenSize() const { return _screenSize; }
    platform::Camera* imageEffectsCamera() const { return _imageEffectsCamera.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    platform::Task<> Enable();
    void Clear();
    void OnPreRender();

    platform::RenderTexturePtr _mainCameraRT;
    platform::Weak<platform::Camera> _imageEffectsCamera;
    platform::Weak<platform::Camera> _prevMainCamera;
    platform::Weak<platform::Camera> _mainCamera;
    glm::vec2 _screenSize{0.0f};
    glm::vec2 _screenSizeOrigin{0.0f};
    std::vector<platform::RenderTexturePtr> _tempRT;
    std::vector<std::pair<std::string, std::string>> _inputSamplerCache;
    platform::Weak<IQualityManager> qualityManager;
    bool _subscribed = false;
    platform::Subscription _qualityChanged;
    platform::Subscription _preRender;
    platform::DisposableBag _enableRoutine;
};

}  // namespace kelvane::gamegraphics
