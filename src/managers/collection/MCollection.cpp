/*
 * Manages the skin collection: it builds pages of items from the configuration and the stored
 * unlock flags, sells random locked skins, and opens the collection screen on a page whose price
 * the player can pay. EnableAsync fills the items before it registers the contract, and subscribes
 * to requests only after CGame has resolved. A purchase runs from the locked items of a page
 * through GetPrice and PickWeighted to one store change, then marks and announces the item.
 */
#include "managers/collection/MCollection.h"

#include <string>

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

void MCollection::OnEnable() {
    _contract = CCollection::Get(this, "");
    // Starting the routine through the lifetime bag ties the waits below to the enabled period.
    platform::StartRoutine(_lifetimeDisposables, EnableAsync());
}

void MCollection::OnDisable() { _lifetimeDisposables.Clear(); }

platform::Task<> MCollection::EnableAsync() {
    auto& common = tarnwick::common::App::Common();
    _config = co_await common.ResolveAsync<CConfig>();
    _data = co_await common.ResolveAsync<CData>();
    if (screenOpener) co_await screenOpener->WaitForGui();
    // Needs both configuration and data, and comes before registration so that whoever resolves
    // the contract finds the pages filled.
    InitSkins();
    _lifetimeDisposables.Add(common.Register(_contract));
    _game = co_await common.ResolveAsync<CGame>();
    _lifetimeDisposables.Add(
        _contract->BuyRandomSkinItem.Subscribe([this](std::int32_t page) { BuyRandomSkinItem(page); }));
    _lifetimeDisposables.Add(_contract->OpenIfAvailable.Subscribe([this] { OpenIfEnoughMoney(); }));
    _lifetimeDisposables.Add(_data->SelectedSkinId.Subscribe(
        [this](std::int32_t id) { _contract->SelectedItem.Set(_contract->GetItem(id)); }));
}

void MCollection::InitSkins() {
    auto& items = _contract->Items;
    items.clear();
    const auto& stored = _data->SkinItemsData;
    const auto& pages = _config->CollectionPages();
    if (!pages) return;
    // Ids run on across pages: pages of 9 and 6 skins get 0 to 8 and 9 to 14. They index the
    // stored list, so reordering the configured skins changes which saved flag each one gets.
    std::int32_t id = 0;
    for (const auto& pageConfig : *pages) {
        auto& page = items.emplace_back();
        for (const auto& skin : pageConfig.skinItemConfigs) {
            auto item = std::make_shared<CollectionItem>();
            item->Id = id;
            item->Preview = skin.preview;
            item->Weight = skin.weight;
            // The stored list matches the configuration once loaded; a missing entry is locked.
            item->IsUnlocked =
                static_cast<std::size_t>(id) < stored.size() && stored[static_cast<std::size_t>(id)].IsUnlocked;
            page.push_back(std::move(item));
            ++id;
        }
    }
}

// The reference points into the contract's Items, so it must not be kept across InitSkins, which
// clears them.
const std::vector<CollectionItemPtr>& MCollection::Page(int pageNum) const {
    const auto& items = _contract->Items;
    if (pageNum < 0 || static_cast<std::size_t>(pageNum) >= items.size())
        throw platform::OutOfRangeError("collection page " + std::to_string(pageNum) + " does not exist (" +
                                        std::to_string(items.size()) + " pages)");
    return items[static_cast<std::size_t>(pageNum)];
}

// The price depends on how many skins of this page are unlocked. Page throws for a bad number
// before the configuration is indexed with it.
int MCollection::GetPrice(int pageNum) const {
    int unlocked = 0;
    for (const auto& item : Page(pageNum))
        if (item->IsUnlocked) ++unlocked;
    return (*_config->CollectionPages())[static_cast<std::size_t>(pageNum)].GetSkinItemPrice(unlocked);
}

CollectionItemPtr MCollection::PickWeighted(const std::vector<CollectionItemPtr>& items) {
    if (items.empty()) throw platform::OutOfRangeError("weighted pick over an empty list");
    long long total = 0;
    // Weights of zero or less add nothing; if no weight is positive, the pick below is uniform.
    for (const auto& item : items) total += item->Weight > 0 ? item->Weight : 0;
    if (total <= 0) return items[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(items.size())))];
    // With weights 3, 0 and 2 the total is 5 and r runs from 0 to 4. For r = 3 the first item
    // leaves 0, the second leaves 0 and the third goes to -2, so the third is picked; an item of
    // weight 0 is never chosen here.
    long long r = platform::Random::Range(0, static_cast<int>(total));
    for (const auto& item : items) {
        r -= item->Weight > 0 ? item->Weight : 0;
        if (r < 0) return item;
    }
    return items.back();
}

void MCollection::BuyRandomSkinItem(int pageNum) {
    std::vector<CollectionItemPtr> locked;
    for (const auto& item : Page(pageNum))
        if (!item->IsUnlocked) locked.push_back(item);
    const int price = GetPrice(pageNum);
    // A page with nothing locked, or too little money, ends the request without any event; money
    // equal to the price is enough.
    if (locked.empty()) return;
    if (_data->Money.Value() < price) return;
    // Paid and owned in one store transaction, before the screen shows anything: whenever the game
    // stops, the store never holds the money spent without the skin. The item counts as owned once
    // the store has both; a purchase that fails on the way leaves the money and the skin as they were.
    const CollectionItemPtr item = PickWeighted(locked);
    _data->ChangeTogether([&] {
        _data->Money.Set(_data->Money.Value() - price);
        _data->OnSkinUnlocked.Fire(item->Id);
    });
    item->IsUnlocked = true;
    _contract->OnItemBought.Fire(item);
}

void MCollection::OpenIfEnoughMoney() {
    if (_contract->GetLockedItems().empty()) return;
    for (int page = 0; page < static_cast<int>(_contract->Items.size()); ++page) {
        // Pages are tried in order, so the lowest-numbered one with an affordable price is used,
        // and the return below stops the search there.
        if (_data->Money.Value() < GetPrice(page)) continue;
        if (screenOpener)
            screenOpener->OpenCollectionScreen(page);
        else
            utils::KelvaneLog::LogWarningFormat("[MCollection] no collection screen to open on page {0}", page);
        return;
    }
}

}  // namespace kelvane::hypercasual
