#include "platform/pool/Template.h"

#include <map>

#include "platform/Errors.h"
#include "platform/GameObject.h"

namespace platform {

namespace {
std::map<std::string, TemplatePtr>& Registry() {
    static std::map<std::string, TemplatePtr> templates;
    return templates;
}
}  // namespace

Template::Template(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {
    if (!_builder) throw ArgumentNullError("builder");
}

GameObject* Template::Instantiate(Transform* parent) const {
    GameObject* root = nullptr;
    {
        ConstructionScope scope;
        root = _builder(parent);
    }
    if (!root) throw InvalidOperationError("Template \"" + _name + "\" built no object");
    return root;
}

namespace Templates {
void Register(TemplatePtr templ) {
    if (!templ) throw ArgumentNullError("templ");
    Registry()[templ->name()] = std::move(templ);
}
TemplatePtr Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}
void Unregister(const std::string& name) { Registry().erase(name); }
void Clear() { Registry().clear(); }
}  // namespace Templates

}  // namespace platform
