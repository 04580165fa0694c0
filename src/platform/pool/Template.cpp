/*
 * Runs stored builder functions to create object trees and keeps one name-to-template map, which
 * the functions in Templates share.
 */
#include "platform/pool/Template.h"

#include <map>

#include "platform/Errors.h"
#include "platform/GameObject.h"

namespace platform {

namespace {
std::map<std::string, TemplatePtr>& TemplateRegistry() {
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
        // The inner block closes the scope before the null check, so held-back lifecycle calls
        // have run by then.
        ConstructionScope scope;
        root = _builder(parent);
    }
    if (!root) throw InvalidOperationError("Template \"" + _name + "\" built no object");
    return root;
}

namespace Templates {
void Register(TemplatePtr templ) {
    if (!templ) throw ArgumentNullError("templ");
    // std::move is only a cast here; the pointer is emptied by the assignment, after templ->name()
    // has been read.
    TemplateRegistry()[templ->name()] = std::move(templ);
}
TemplatePtr Find(const std::string& name) {
    auto it = TemplateRegistry().find(name);
    return it == TemplateRegistry().end() ? nullptr : it->second;
}
void Unregister(const std::string& name) { TemplateRegistry().erase(name); }
void Clear() { TemplateRegistry().clear(); }
}  // namespace Templates

}  // namespace platform
