#include "core/Infos.h"

#include "core/TypeName.h"
#include "platform/Log.h"

namespace tarnwick::common {

InfoStorage& Infos::ListFor(std::type_index type) {
    auto& slot = _infos[type];
    if (!slot) slot = std::make_unique<InfoStorage>();
    return *slot;
}

void Infos::AddInfo(std::type_index type, BaseInfoCore* info, std::optional<InfoNode>& node) {
    InfoStorage& list = ListFor(type);
    list.push_back(info);
    node = std::prev(list.end());
    NewInfoAdded.Fire(type, info);
    if (_logDebug) platform::Debug::Log("[Infos]:\tAdded info of type #" + FullTypeName(type) + "#");
}

void Infos::RemoveInfo(std::type_index type, BaseInfoCore* info, InfoNode node) {
    auto it = _infos.find(type);
    if (it == _infos.end()) return;
    it->second->erase(node);
    InfoRemoved.Fire(type, info);
    if (_logDebug) platform::Debug::Log("[Infos]:\tRemoved info of type #" + FullTypeName(type) + "#");
}

void Infos::EraseSilently(std::type_index type, InfoNode node) {
    auto it = _infos.find(type);
    if (it != _infos.end()) it->second->erase(node);
}

const InfoStorage& Infos::GetInfosOfType(std::type_index type) { return ListFor(type); }

}  // namespace tarnwick::common
