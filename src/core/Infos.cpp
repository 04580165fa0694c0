/*
 * Stores the infos in one list per class and announces changes. The public calls find the class
 * and hand over to the private overloads, which change the list before firing any signal.
 */
#include "core/Infos.h"

#include "core/TypeName.h"
#include "platform/Log.h"

namespace tarnwick::common {

InfoClass& Infos::ClassOf(std::type_index type) {
    // The map holds pointers, so an InfoClass keeps its address through a rehash and the one
    // remembered by ClassOf<T>() stays good.
    auto& slot = _infos[type];
    if (!slot) slot = std::make_unique<InfoClass>();
    return *slot;
}

void Infos::AddInfo(std::type_index type, BaseInfoCore* info, std::optional<InfoNode>& node) {
    AddInfo(ClassOf(type), type, info, node);
}

void Infos::AddInfo(InfoClass& infoClass, std::type_index type, BaseInfoCore* info, std::optional<InfoNode>& node) {
    infoClass.list.push_back(info);
    // Set before the signals, so a handler that disables the info at once finds a node to remove.
    node = std::prev(infoClass.list.end());
    infoClass.added.Fire(info);
    NewInfoAdded.Fire(type, info);
    if (_logDebug) platform::Debug::Log("[Infos]:\tAdded info of type #" + FullTypeName(type) + "#");
}

void Infos::RemoveInfo(std::type_index type, BaseInfoCore* info, InfoNode node) {
    auto it = _infos.find(type);
    if (it == _infos.end()) return;
    RemoveInfo(*it->second, type, info, node);
}

void Infos::RemoveInfo(InfoClass& infoClass, std::type_index type, BaseInfoCore* info, InfoNode node) {
    infoClass.list.erase(node);
    infoClass.removed.Fire(info);
    InfoRemoved.Fire(type, info);
    if (_logDebug) platform::Debug::Log("[Infos]:\tRemoved info of type #" + FullTypeName(type) + "#");
}

void Infos::EraseSilently(std::type_index type, InfoNode node) {
    auto it = _infos.find(type);
    if (it != _infos.end()) it->second->list.erase(node);
}

}  // namespace tarnwick::common
