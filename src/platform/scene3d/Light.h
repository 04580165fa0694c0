#pragma once
// Light: a light source for the renderer. A directional light shines along its transform's
// forward (+z) axis from infinitely far; a point light from its position out to `range`.
// RenderSettings: scene-wide lighting, the ambient colour added to every lit surface.
#include <vector>

#include "platform/Component.h"
#include "platform/scene3d/Color.h"

namespace platform {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    explicit Light(LightType type = LightType::Directional, Color color = Color::white(), float intensity = 1.0f)
        : _type(type), _color(color), _intensity(intensity) {}
    ~Light() override;

    // Every enabled light, in enable order.
    static const std::vector<Light*>& allLights();

    LightType type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    float range() const { return _range; }  // world units, point lights
    void SetRange(float range) { _range = range; }
    LightShadows shadows() const { return _shadows; }
    void SetShadows(LightShadows shadows) { _shadows = shadows; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType _type;
    Color _color;
    float _intensity;
    float _range = 10.0f;
    LightShadows _shadows = LightShadows::Soft;
};

struct RenderSettings {
    static Color ambientLight;      // default a soft grey
    static float ambientIntensity;  // multiplies ambientLight
};

}  // namespace platform
