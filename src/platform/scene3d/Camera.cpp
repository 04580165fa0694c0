/*
 * Holds the enabled cameras and the screen size as shared static state, and converts points
 * between world, viewport and screen space. World points pass through the view and projection
 * matrices, and rays come back through the inverse of their product. Screen methods go through
 * viewport coordinates, which run from 0 to 1 across the picture.
 */
#include "platform/scene3d/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Transform.h"

namespace platform {

namespace {
// Enabled cameras in enable order. Cameras leave it when disabled or deleted.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
void Forget(Camera* camera) {
    auto& list = EnabledCameras();
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}

int g_screenWidth = 1080;
int g_screenHeight = 1920;
}  // namespace

// The list holds raw pointers, so a camera must leave it before its memory goes.
Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
    // Removing first keeps one entry per camera and moves a re-enabled one to the end.
    Forget(this);
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

Camera* Camera::main() {
    // The earliest enabled camera with the tag wins; depth plays no part.
    for (Camera* c : EnabledCameras())
        if (c->_tag == kMainCameraTag) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras = EnabledCameras();
    // Sorts a copy, leaving the enable order for main(). The stable sort keeps that order among
    // equal depths.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->_depth < b->_depth; });
    return cameras;
}

void Camera::SetScreenSize(int width, int height) {
    // At least 1, because aspect() and ScreenToViewportPoint divide by these sizes.
    g_screenWidth = std::max(1, width);
    g_screenHeight = std::max(1, height);
}
int Camera::screenWidth() { return g_screenWidth; }
int Camera::screenHeight() { return g_screenHeight; }

int Camera::pixelWidth() const { return _target ? _target->width() : g_screenWidth; }
int Camera::pixelHeight() const { return _target ? _target->height() : g_screenHeight; }

float Camera::aspect() const {
    if (_aspectOverride > 0.0f) return _aspectOverride;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Position and rotation only: a scaled camera object does not distort the view.
    glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
    // The camera object looks along +z but the projection expects -z, so z is flipped: a point 5
    // units ahead gets view z -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    if (_orthographic) {
        // The size is half the visible height: 5 with aspect 0.5 shows an area 10 tall and 5 wide.
        float h = _orthographicSize;
        float w = h * aspect();
        return glm::ortho(-w, w, -h, h, _near, _far);
    }
    return glm::perspective(glm::radians(_fieldOfView), aspect(), _near, _far);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    float depth = -view.z;  // distance in front of the camera
    // In perspective w is 0 in the camera's own plane, where dividing is impossible. Behind the
    // camera w is negative and x and y come out mirrored, so callers should check that z is
    // positive.
    if (clip.w == 0.0f) return {0.5f, 0.5f, depth};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

CameraRay Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    // Unproject the viewport point on the near and far planes; the ray runs from near to far.
    glm::mat4 inverse = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    auto unproject = [&](float ndcZ) {
        glm::vec4 p = inverse * glm::vec4(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, ndcZ, 1.0f);
        return glm::vec3(p) / p.w;
    };
    // These depths must match glm's clip range; with GLM_FORCE_DEPTH_ZERO_TO_ONE the near plane
    // would be 0.
    glm::vec3 nearPoint = unproject(-1.0f);
    glm::vec3 farPoint = unproject(1.0f);
    CameraRay ray;
    ray.direction = glm::normalize(farPoint - nearPoint);
    // A perspective ray starts at the eye; an orthographic one on the near plane.
    ray.origin = _orthographic ? nearPoint : transform()->position();
    return ray;
}

CameraRay Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // The point on the ray whose distance in front of the camera (along its forward axis) is z.
    CameraRay ray = ViewportPointToRay(viewport);
    glm::vec3 forward = transform()->forward();
    // The origin is already _near ahead: with near 0.3 and z 10, it moves 9.7.
    if (_orthographic) return ray.origin + forward * (viewport.z - _near);
    // The cosine between ray and forward axis. At 60 degrees it is 0.5, so a depth of 10 lies 20
    // along the ray.
    float along = glm::dot(ray.direction, forward);
    return ray.origin + ray.direction * (viewport.z / along);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace platform
