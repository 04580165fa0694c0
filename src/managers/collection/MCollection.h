#pragma once
// MCollection: builds the skin collection from the configured pages and the stored unlock flags,
// publishes it as CCollection in App::Common(), performs the random purchases, keeps SelectedItem
// in step with CData::SelectedSkinId and opens the collection screen on the first affordable page.
//
// A purchase on a page takes the page's price (by the number of skins already unlocked on it, see
// CollectionConfig::GetSkinItemPrice) from CData::Money and unlocks one of the page's locked skins
// picked by weight (CData::OnSkinUnlocked); both reach the store in one transaction before
// OnItemBought starts the screen's reveal. A purchase that fails halfway (a throwing subscriber, a
// store that refuses the writes) keeps the money and the skin locked, in memory and in the store, and
// its error leaves the signal. A page index outside the collection throws OutOfRangeError from the
// signal.
// Start-up order: CConfig, CData, the GUI (through screenOpener), publish, then CGame.
#include <memory>

#include "contracts/CCollection.h"
#include "managers/collection/CollectionScreenOpener.h"
#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace kelvane::hypercasual {

class CConfig;
class CData;
class CGame;

class MCollection : public platform::Component {
public:
    // Set before the component is enabled. Without one the manager does not wait for the GUI and a
    // request to open the screen is only logged.
    std::shared_ptr<ICollectionScreenOpener> screenOpener;

    // Null until the first enable.
    const std::shared_ptr<CCollection>& Contract() const { return _contract; }
    // The price of the next purchase on page `pageNum`.
    int GetPrice(int pageNum) const;

    // Picks one item with probability Weight / total weight. With every weight 0 each item is equally
    // likely (the configuration should give every skin a positive weight). `items` must not be empty.
    static CollectionItemPtr PickWeighted(const std::vector<CollectionItemPtr>& items);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> EnableAsync();
    void InitSkins();
    void BuyRandomSkinItem(int pageNum);
    void OpenIfEnoughMoney();
    const std::vector<CollectionItemPtr>& Page(int pageNum) const;

    std::shared_ptr<CCollection> _contract;
    std::shared_ptr<CData> _data;
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CGame> _game;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::hypercasual
