#include "platform/Object.h"

#include <new>
#include <vector>

namespace platform {
namespace detail {
namespace {
struct SlotTable {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeSlots;
};
// Built in place and never destroyed: objects may be freed during static destruction, after any
// ordinary static table would be gone.
SlotTable& Slots() {
    alignas(SlotTable) static unsigned char storage[sizeof(SlotTable)];
    static SlotTable* table = ::new (storage) SlotTable();
    return *table;
}
}  // namespace

std::uint32_t AcquireSlot() {
    SlotTable& table = Slots();
    if (!table.freeSlots.empty()) {
        const std::uint32_t slot = table.freeSlots.back();
        table.freeSlots.pop_back();
        return slot;
    }
    table.generations.push_back(0);
    slotGenerations = table.generations.data();
    return static_cast<std::uint32_t>(table.generations.size() - 1);
}

void ReleaseSlot(std::uint32_t slot) {
    SlotTable& table = Slots();
    ++table.generations[slot];
    table.freeSlots.push_back(slot);
}
}  // namespace detail

namespace {
std::int64_t NextInstanceId() {
    static std::int64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()), _slot(detail::AcquireSlot()) {
    _generation = detail::slotGenerations[_slot];
}

// Freeing moves the slot on (again, if ClearAnchor did already), so no handle made from this object
// matches whatever object takes the slot next.
Object::~Object() { detail::ReleaseSlot(_slot); }

}  // namespace platform
