#pragma once
// Templates: named builders of scene-object trees. A template stands in for an authored object
// that the game copies (effects, windows, level copies): Instantiate runs the builder, which
// creates a fresh tree and sets every field before anything is enabled.
// Templates is a process-wide registry by name, for code that only knows a template's name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GameObject;
class Transform;

class Template;
using TemplatePtr = std::shared_ptr<const Template>;

class Template {
public:
    // Creates the tree's root under `parent` (null: a scene root) and returns it.
    using Builder = std::function<GameObject*(Transform* parent)>;

    Template(std::string name, Builder builder);
    static TemplatePtr Make(std::string name, Builder builder) {
        return std::make_shared<const Template>(std::move(name), std::move(builder));
    }

    const std::string& name() const { return _name; }
    // Builds a copy under `parent` inside a construction scope: lifecycle calls run when it is
    // complete. InvalidOperationError when the builder returns nothing.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    std::string _name;
    Builder _builder;
};

namespace Templates {
// Adds or replaces the template of that name. Null is an ArgumentNullError.
void Register(TemplatePtr templ);
// Null when none is registered under `name`.
TemplatePtr Find(const std::string& name);
void Unregister(const std::string& name);
void Clear();
}  // namespace Templates

}  // namespace platform
