/*
 * Dresses each registered player view from the collection's selected item. OnInfoRegistered only
 * subscribes; Wear does the work, turning the item into a look name, the name into a look and the
 * look into a dressed mesh. Registration uses the collection unchecked, so OnSystemEnable must
 * have finished first.
 */
#include "gameplay/systems/views/SPlayerSkin.h"

#include "contracts/CConfig.h"
#include "core/Container.h"
#include "gameplay/build/CharacterSkin.h"
#include "gameplay/systems/views/ViewSupport.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

platform::Task<> SPlayerSkin::OnSystemEnable() {
    auto& common = tarnwick::common::App::Common();
    _config = co_await common.ResolveAsync<CConfig>();
    _collection = co_await common.ResolveAsync<CCollection>();
}

void SPlayerSkin::OnInfoRegistered(PlayerViewInfo* view) {
    platform::Weak<SPlayerSkin> self(this);
    platform::Weak<PlayerViewInfo> weak(view);
    view->LifetimeDisposables.Add(_collection->SelectedItem.Subscribe([self, weak](const CollectionItemPtr& item) {
        SPlayerSkin* system = self.Get();
        PlayerViewInfo* target = weak.Get();
        if (!system || !target) return;
        // An exception from Wear is logged here and does not reach whoever changed the selection.
        views::Guarded(system, [&] { system->Wear(target, item); });
    }));
}

void SPlayerSkin::Wear(PlayerViewInfo* view, const CollectionItemPtr& item) {
    if (!view) throw platform::ArgumentNullError("view");
    if (!_config || !_collection) throw platform::InvalidOperationError("SPlayerSkin is not enabled yet");
    platform::SkinnedMeshRenderer* body = view->SkinnedMeshRenderer();
    if (!body) return;
    const CollectionItemPtr worn = item ? item : _collection->GetItem(0);
    // An empty collection may offer no first skin either; the character then stays as it is.
    if (!worn) return;
    const SkinLook* look = _config->SkinLooks() ? _config->SkinLooks()->Find(worn->Preview) : nullptr;
    if (!look) {
        kelvane::utils::KelvaneLog::LogWarningFormat("Skin {0} has no look \"{1}\": the character keeps its looks",
                                                     worn->Id, worn->Preview);
        return;
    }
    // Compared by look name, not by item, so two items sharing a Preview do not cause the
    // character to be dressed again.
    if (const SkinFit* current = DressingOf(*body); current && current->lookName == worn->Preview) return;
    DressCharacter(*body, worn->Preview, *look);
}

}  // namespace kelvane::hypercasual
