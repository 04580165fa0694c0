#pragma once
// GuiType: a window class as a value, for the untyped GUI calls (Show(type), TryGet(type),
// CloseAllExcept(types)). GuiType::Of<T>() records the exact class, its names and an "is a T" test
// that accepts subclasses and, for interfaces, implementers.
#include <string>
#include <typeindex>

#include "core/TypeName.h"
#include "gui/GuiControllerBase.h"

namespace kelvane::gui {

struct GuiType {
    std::type_index type = std::type_index(typeid(void));
    std::string fullName;   // namespace-qualified
    std::string shortName;  // after the last "::": the template name in the pool "GuiPool"
    bool (*isA)(const GuiControllerBase*) = nullptr;

    template <class T>
    static GuiType Of() {
        GuiType t;
        t.type = std::type_index(typeid(T));
        t.fullName = tarnwick::common::FullTypeName<T>();
        t.shortName = ShortName(t.fullName);
        t.isA = [](const GuiControllerBase* c) { return c && dynamic_cast<const T*>(c) != nullptr; };
        return t;
    }

    static std::string ShortName(const std::string& fullName) {
        const auto pos = fullName.rfind("::");
        return pos == std::string::npos ? fullName : fullName.substr(pos + 2);
    }

    // Exactly this class.
    bool IsExactly(const GuiControllerBase* controller) const;

    friend bool operator==(const GuiType& a, const GuiType& b) { return a.type == b.type; }
};

}  // namespace kelvane::gui
