/*
 * Searches the skin pages by linear scan on each call, so no index needs updating when Items
 * changes.
 */
#include "contracts/CCollection.h"

namespace kelvane::hypercasual {

CollectionItemPtr CCollection::GetItem(int id) const {
    for (const auto& page : Items)
        for (const auto& item : page)
            if (item->Id == id) return item;
    return nullptr;
}

std::vector<CollectionItemPtr> CCollection::GetLockedItems() const {
    // Shares the items rather than copying them, so a later unlock shows here too.
    std::vector<CollectionItemPtr> locked;
    for (const auto& page : Items)
        for (const auto& item : page)
            if (!item->IsUnlocked) locked.push_back(item);
    return locked;
}

}  // namespace kelvane::hypercasual
