#pragma once
// GuiFactory: takes window objects from the pool "GuiPool". The template of a class is named by the
// class's short name (kelvane::game::LobbyScreen -> "LobbyScreen"); the backdrop's is "Modal".
// A copy always has had its first enable inside the pool before it is handed out, so a window's
// Init runs on every showing, the first one included.
#include <typeindex>
#include <unordered_map>

#include "gui/GuiType.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace platform {
class SpawnPool;
}

namespace kelvane::gui {

class GuiFactory {
public:
    // Looks the pool "GuiPool" up now.
    GuiFactory();

    // Null (with the error "No such gui in GuiPool: {0}") when there is no template.
    platform::GameObject* CreateGuiObject(const GuiType& guiType) { return CreateObject(guiType); }
    template <class T>
    platform::GameObject* CreateGuiObject() {
        return CreateObject(GuiType::Of<T>());
    }
    platform::GameObject* CreateObject(const GuiType& guiType);
    platform::GameObject* CreateModalObject();
    // Whether the pool (or the template registry) knows the class's template.
    bool HasTemplate(const GuiType& guiType) const;
    platform::SpawnPool* Pool() const;

private:
    std::unordered_map<std::type_index, platform::Weak<platform::GameObject>> _reusingObjects;  // unused
    platform::Weak<platform::SpawnPool> _spawnPool;
};

}  // namespace kelvane::gui
