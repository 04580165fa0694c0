/*
 * Stores material properties as (id, value) lists searched linearly by id, and issues those ids
 * from one process-wide registry. The constructor seeds the main colour, and later colour and
 * float writes go through Put and raise the revision.
 */
#include "platform/scene3d/Material.h"

#include <unordered_map>

namespace platform {

namespace {
// A name's id is its index in names, so the two containers must grow together.
struct PropertyRegistry {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyRegistry& Registry() {
    static PropertyRegistry registry;
    return registry;
}

template <class T>
const T* Find(const std::vector<std::pair<int, T>>& entries, int id) {
    for (auto& [key, value] : entries)
        if (key == id) return &value;
    return nullptr;
}

template <class T>
void Put(std::vector<std::pair<int, T>>& entries, int id, const T& value) {
    for (auto& [key, existing] : entries) {
        if (key == id) {
            existing = value;
            return;
        }
    }
    entries.emplace_back(id, value);
}
}  // namespace

Material::Material(std::string name, std::string shader) : _name(std::move(name)), _shader(std::move(shader)) {
    _colors.emplace_back(ColorId(), Color::white());
}

MaterialPtr Material::Create(std::string name, std::string shader, Color color) {
    auto material = std::make_shared<Material>(std::move(name), std::move(shader));
    // Overwrites the white entry added by the constructor, so the list still holds one main
    // colour.
    material->SetColor(color);
    return material;
}

MaterialPtr Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->_name = _name + " (Instance)";
    // The count restarts for the copy, so revisions are comparable only within one material.
    copy->_revision = 0;
    return copy;
}

int Material::PropertyToID(const std::string& propertyName) {
    auto& registry = Registry();
    // The next free id is names.size(): the first name gets 0, the second 1. A known name keeps
    // its id, because try_emplace leaves an existing entry alone.
    auto [it, inserted] = registry.ids.try_emplace(propertyName, static_cast<int>(registry.names.size()));
    if (inserted) registry.names.push_back(propertyName);
    return it->second;
}

const std::string& Material::PropertyName(int id) {
    // Static, so the returned reference outlives the call.
    static const std::string unknown;
    auto& names = Registry().names;
    return (id >= 0 && static_cast<std::size_t>(id) < names.size()) ? names[static_cast<std::size_t>(id)] : unknown;
}

int Material::ColorId() {
    static const int id = PropertyToID(kColor);
    return id;
}

// Colours and floats share one id space but separate lists, so an id may be in both.
bool Material::HasProperty(int id) const { return Find(_colors, id) || Find(_floats, id); }

Color Material::GetColor(int id) const {
    const Color* found = Find(_colors, id);
    return found ? *found : Color::clear();
}

void Material::SetColor(int id, const Color& color) {
    Put(_colors, id, color);
    // Raised even when the new value equals the old one.
    ++_revision;
}

float Material::GetFloat(int id) const {
    const float* found = Find(_floats, id);
    return found ? *found : 0.0f;
}

void Material::SetFloat(int id, float value) {
    Put(_floats, id, value);
    ++_revision;
}

}  // namespace platform
