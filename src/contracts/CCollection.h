#pragma once
// CCollection: the skin collection, published by MCollection in App::Common().
//   Items               pages in configuration order, each an ordered list of items; an item's Id
//                       is its place in the numbering of all skins (= its index in
//                       CData::SkinItemsData)
//   SelectedItem        the item whose Id is CData::SelectedSkinId; null when no item has it
//   BuyRandomSkinItem   fire with a page index to pay that page's price and unlock one of its locked
//                       skins at random (by weight); nothing happens without a locked skin or money
//   OnItemBought        a purchase unlocked this item (already stored with the money paid)
//   OnItemUnlocked      fire when the bought item has been revealed (stores the unlock again)
//   OpenIfAvailable     open the collection screen on the first page the player can afford
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Contract.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

// One skin. Weight is its relative chance in a random unlock.
struct CollectionItem {
    std::int32_t Id = 0;
    std::string Preview;  // sprite name
    std::int32_t Weight = 0;
    bool IsUnlocked = false;
};

using CollectionItemPtr = std::shared_ptr<CollectionItem>;

class CCollection : public tarnwick::common::Contract<CCollection> {
public:
    platform::Signal<std::int32_t> BuyRandomSkinItem;
    platform::Signal<> OpenIfAvailable;
    std::vector<std::vector<CollectionItemPtr>> Items;
    platform::ObservableValue<CollectionItemPtr> SelectedItem;
    platform::Signal<CollectionItemPtr> OnItemBought;
    platform::Signal<CollectionItemPtr> OnItemUnlocked;

    // The first item with this id, pages and items in order; null when none has it.
    CollectionItemPtr GetItem(int id) const;
    // Every locked item, page by page in order.
    std::vector<CollectionItemPtr> GetLockedItems() const;
};

}  // namespace kelvane::hypercasual
