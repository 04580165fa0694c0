#pragma once
// SPlayerSkin: the player wears the selected skin. Every registered player view follows
// CCollection::SelectedItem: the character is dressed (gameplay/build/CharacterSkin.h) in the look
// that CConfig::SkinLooks holds under the item's Preview name, at once when the view registers (a
// level copy is built) and again whenever the selection changes (a tap in the collection, a reveal,
// the stored selection read at start). With no selected item the first skin is worn; a skin without
// a look leaves the character as it is and logs a warning.
#include <memory>

#include "contracts/CCollection.h"
#include "core/BaseSystem.h"
#include "gameplay/infos/PlayerViewInfo.h"

namespace kelvane::hypercasual {

class CConfig;

class SPlayerSkin final : public tarnwick::common::BaseSystem<PlayerViewInfo> {
public:
    // Dresses the view's character in the look of `item` (null: the first skin).
    void Wear(PlayerViewInfo* view, const CollectionItemPtr& item);

protected:
    platform::Task<> OnSystemEnable() override;
    void OnInfoRegistered(PlayerViewInfo* view) override;

private:
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CCollection> _collection;
};

}  // namespace kelvane::hypercasual
