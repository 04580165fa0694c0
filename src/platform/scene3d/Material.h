#pragma once
// Materials: what a renderer draws a mesh with. A material is shared (std::shared_ptr): every
// renderer holding the same material changes with it. A renderer that needs its own colours asks
// for an instance copy (Renderer::material()).
//   shader      the kind of shading, by name: "Standard" (lit), "Unlit", "Transparent", ...
//   colours     named colour properties, e.g. "_Color" (the main colour) and "_EmissionColor"
//   floats      named float properties, e.g. "_Glossiness"
//   mainTexture a texture name ("" for none)
// Property names map to small integer ids (PropertyToID) so hot paths can skip string lookups.
// revision() grows with every change, so a renderer can cache what it uploaded.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene3d/Color.h"

namespace platform {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kEmissionColor = "_EmissionColor";

    explicit Material(std::string name = "Material", std::string shader = "Standard");

    // A new shared material whose main colour is `color`.
    static MaterialPtr Create(std::string name, std::string shader = "Standard", Color color = Color::white());
    // A new shared material with the same shader and properties; its name gets " (Instance)".
    MaterialPtr Clone() const;

    // The process-wide id of a property name; the same name always gives the same id.
    static int PropertyToID(const std::string& propertyName);
    // The name of an id from PropertyToID ("" for an unknown id).
    static const std::string& PropertyName(int id);

    const std::string& name() const { return _name; }
    void SetName(std::string name) {
        _name = std::move(name);
        ++_revision;
    }
    const std::string& shader() const { return _shader; }
    void SetShader(std::string shader) {
        _shader = std::move(shader);
        ++_revision;
    }
    const std::string& mainTexture() const { return _mainTexture; }
    void SetMainTexture(std::string texture) {
        _mainTexture = std::move(texture);
        ++_revision;
    }

    // The main colour, "_Color".
    Color color() const { return GetColor(ColorId()); }
    void SetColor(const Color& color) { SetColor(ColorId(), color); }

    bool HasProperty(const std::string& propertyName) const { return HasProperty(PropertyToID(propertyName)); }
    bool HasProperty(int id) const;

    // A missing colour reads as transparent black; setting one adds it.
    Color GetColor(const std::string& propertyName) const { return GetColor(PropertyToID(propertyName)); }
    Color GetColor(int id) const;
    void SetColor(const std::string& propertyName, const Color& color) { SetColor(PropertyToID(propertyName), color); }
    void SetColor(int id, const Color& color);

    // A missing float reads as 0; setting one adds it.
    float GetFloat(const std::string& propertyName) const { return GetFloat(PropertyToID(propertyName)); }
    float GetFloat(int id) const;
    void SetFloat(const std::string& propertyName, float value) { SetFloat(PropertyToID(propertyName), value); }
    void SetFloat(int id, float value);

    // Every property, for renderers and debugging: (id, value) in the order they were first set.
    const std::vector<std::pair<int, Color>>& Colors() const { return _colors; }
    const std::vector<std::pair<int, float>>& Floats() const { return _floats; }

    std::uint64_t revision() const { return _revision; }

private:
    static int ColorId();

    std::string _name;
    std::string _shader;
    std::string _mainTexture;
    std::vector<std::pair<int, Color>> _colors;
    std::vector<std::pair<int, float>> _floats;
    std::uint64_t _revision = 0;
};

}  // namespace platform
