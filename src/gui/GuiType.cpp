/*
 * Compares the object's runtime class, so subclasses and null do not match.
 */
#include "gui/GuiType.h"

#include "gui/GuiControllerBase.h"

namespace kelvane::gui {

bool GuiType::IsExactly(const GuiControllerBase* controller) const {
    return controller && std::type_index(typeid(*controller)) == type;
}

}  // namespace kelvane::gui
