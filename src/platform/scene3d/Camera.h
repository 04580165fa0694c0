#pragma once
// Camera: a view of the scene for the renderer. Perspective (vertical field of view in degrees)
// or orthographic (half height in world units); near/far clip planes in world units.
// The renderer draws every enabled camera, lowest depth first. Each one draws the layers in its
// culling mask into its target texture, or into the screen when it has none; before drawing it
// fires onPreRender, then copies blitToScreen (when set) to the screen.
// Space conventions: screen points are pixels from the bottom-left corner of the camera's target;
// viewport points are the same in 0..1; z of both is the distance in front of the camera (world
// units). The view matrix follows the GL convention (the camera looks down -z), so the projection
// matrix is a plain GL one.
// The screen size is set by the windowing backend (SetScreenSize); headless it is 1080 x 1920.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/scene3d/Color.h"
#include "platform/scene3d/RenderTexture.h"

namespace platform {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A half-line from a camera into the scene (direction is unit length).
struct CameraRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera() = default;
    ~Camera() override;

    // The first enabled camera tagged "MainCamera" (in enable order), or null.
    static Camera* main();
    // Every enabled camera, sorted by depth (ties keep enable order): the draw order.
    static std::vector<Camera*> allCameras();

    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    // Projection
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight; }
    // Width / height of the target (or the screen); SetAspect overrides it until ResetAspect.
    float aspect() const;
    void SetAspect(float aspect) { _aspectOverride = aspect; }
    void ResetAspect() { _aspectOverride = 0.0f; }

    // Drawing
    float depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    // SolidColor clears to it; into a target texture its alpha is kept, on the screen it is opaque.
    const Color& backgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& color) { _background = color; }
    // Bit i set: objects on layer i are drawn.
    std::uint32_t cullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (_cullingMask >> layer) & 1u; }
    bool useOcclusionCulling() const { return _occlusionCulling; }
    void SetUseOcclusionCulling(bool use) { _occlusionCulling = use; }
    bool allowHDR() const { return _allowHDR; }
    void SetAllowHDR(bool allow) { _allowHDR = allow; }

    // Null: draws to the screen.
    const RenderTexturePtr& targetTexture() const { return _target; }
    void SetTargetTexture(RenderTexturePtr texture) { _target = std::move(texture); }
    // A texture the renderer copies to the screen right before this camera draws (null: none).
    const RenderTexturePtr& blitToScreen() const { return _blit; }
    void SetBlitToScreen(RenderTexturePtr texture) { _blit = std::move(texture); }

    // Fired by the renderer right before this camera draws.
    Signal<Camera*>& onPreRender() { return _onPreRender; }
    void NotifyPreRender() { _onPreRender.Fire(this); }

    // Size of what the camera draws into, pixels.
    int pixelWidth() const;
    int pixelHeight() const;

    // Matrices
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    // Conversions (see the conventions above)
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    CameraRay ViewportPointToRay(const glm::vec3& viewport) const;
    CameraRay ScreenPointToRay(const glm::vec3& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _tag = "Untagged";
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _aspectOverride = 0.0f;
    float _depth = 0.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _background{0.19f, 0.30f, 0.47f, 0.0f};
    std::uint32_t _cullingMask = kEverything;
    bool _occlusionCulling = true;
    bool _allowHDR = false;
    RenderTexturePtr _target;
    RenderTexturePtr _blit;
    Signal<Camera*> _onPreRender;
};

}  // namespace platform
