#pragma once
// UICollectionItem: one cell of the collection screen, for the skin `Id`.
//   Init(id, previewSprite, onClick)  after CData: selectedView shows while CData::SelectedSkinId is
//       Id; IsUnlocked starts from CData::SkinItemsData[Id]; lockedView shows while it is false, and
//       once it is true clicks of `button` call onClick (a locked cell ignores taps). The preview
//       shows the sprite (a rendered picture of the skin, see SkinPreviews.h) in its own colours
//       once unlocked, and as a silhouette in lockedTint while locked.
//   Unlock()                 the reveal: the unlock effect appears on the cell, IsUnlocked := true
//   SetRandomBorder(seconds) the highlight flashes opaque white for that long, then goes clear
// The subscriptions last as long as the cell.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/pool/Template.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kelvane::hypercasual {
class CData;
}

namespace kelvane::hypercasual::screens {

class UICollectionItem : public platform::Component {
public:
    platform::Weak<platform::ui::Button> button;
    platform::Weak<platform::ui::Image> searchBorder;
    platform::Weak<platform::GameObject> selectedView;
    platform::Weak<platform::GameObject> lockedView;
    platform::Weak<platform::ui::Image> preview;
    platform::TemplatePtr unlockEffect;
    platform::ui::Color lockedTint{0.20f, 0.22f, 0.34f, 0.92f};

    std::int32_t Id = -1;
    platform::ObservableValue<bool> IsUnlocked{false};

    void Init(std::int32_t id, const std::string& previewSprite, std::function<void()> onClick);
    void Unlock();
    void SetRandomBorder(float duration);

protected:
    void OnDestroy() override;

private:
    platform::Task<> InitAsync(std::function<void()> onClick);
    platform::Task<> Flash(float duration);

    std::shared_ptr<CData> _data;
    platform::DisposableBag _lifetime;
    platform::Subscription _clickBinding;
    platform::Subscription _flash;
};

// A short burst on a freshly revealed cell: grows and fades out over `duration` real seconds,
// then removes its object.
class UnlockBurst : public platform::Component {
public:
    UnlockBurst() { UsePhases(platform::kPhaseUpdate); }
    float duration = 0.6f;

protected:
    void Update() override;

private:
    float _time = 0.0f;
};

}  // namespace kelvane::hypercasual::screens
