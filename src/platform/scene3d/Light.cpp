/*
 * Keeps the list behind allLights in step with enabling: OnEnable appends a light, while OnDisable
 * and the destructor remove it.
 */
#include "platform/scene3d/Light.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}
void Forget(Light* light) {
    auto& list = EnabledLights();
    list.erase(std::remove(list.begin(), list.end(), light), list.end());
}
}  // namespace

Color RenderSettings::ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
float RenderSettings::ambientIntensity = 1.0f;

Light::~Light() { Forget(this); }

const std::vector<Light*>& Light::allLights() { return EnabledLights(); }

void Light::OnEnable() {
    // Dropping any earlier entry first means a repeated enable moves the light to the end instead
    // of listing it twice.
    Forget(this);
    EnabledLights().push_back(this);
}

void Light::OnDisable() { Forget(this); }

}  // namespace platform
