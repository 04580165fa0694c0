/*
 * Runs a collection cell and the burst shown on it at unlocking. Init starts a coroutine that
 * waits for CData and then ties the views to the selected skin and to IsUnlocked; Unlock only sets
 * that value, and the subscription updates the look and binds the click.
 */
#include "screens/UICollectionItem.h"

#include <algorithm>

#include "contracts/CData.h"
#include "core/Container.h"
#include "platform/Async.h"
#include "platform/Engine.h"

namespace kelvane::hypercasual::screens {

void UICollectionItem::Init(std::int32_t id, const std::string& previewSprite, std::function<void()> onClick) {
    Id = id;
    // A cell can be given another skin: this drops the earlier subscriptions, and the click
    // binding goes too, or the IsActive() test in InitAsync would keep the old onClick.
    _lifetime.Clear();
    _clickBinding.Dispose();
    if (auto* image = preview.Get()) image->SetSprite(previewSprite);
    platform::StartRoutine(_lifetime, InitAsync(std::move(onClick)));
}

platform::Task<> UICollectionItem::InitAsync(std::function<void()> onClick) {
    _data = co_await tarnwick::common::App::Common().ResolveAsync<CData>();
    platform::Weak<UICollectionItem> self(this);
    _lifetime.Add(_data->SelectedSkinId.Subscribe([self](const std::int32_t& selected) {
        if (auto* me = self.Get())
            if (auto* view = me->selectedView.Get()) view->SetActive(selected == me->Id);
    }));
    const auto& skins = _data->SkinItemsData;
    // An Id outside the list, such as the initial -1, counts as locked; the sign is tested before
    // the cast to an unsigned index.
    const bool unlocked =
        Id >= 0 && Id < static_cast<int>(skins.size()) && skins[static_cast<std::size_t>(Id)].IsUnlocked;
    IsUnlocked.Set(unlocked);
    _lifetime.Add(IsUnlocked.Subscribe([self, onClick](const bool& isUnlocked) {
        auto* me = self.Get();
        if (!me) return;
        if (auto* view = me->lockedView.Get()) view->SetActive(!isUnlocked);
        if (auto* image = me->preview.Get()) {
            image->SetColor(isUnlocked ? platform::ui::Colors::White : me->lockedTint);
            image->SetSilhouette(!isUnlocked);
        }
        // The test keeps a repeated true from binding a second click handler.
        if (isUnlocked && !me->_clickBinding.IsActive())
            if (auto* b = me->button.Get())
                me->_clickBinding = b->onClick.Subscribe([onClick] {
                    if (onClick) onClick();
                });
    }));
}

void UICollectionItem::Unlock() {
    if (unlockEffect) unlockEffect->Instantiate(transform());
    IsUnlocked.Set(true);
}

void UICollectionItem::SetRandomBorder(float duration) { _flash = platform::StartRoutine(Flash(duration)); }

platform::Task<> UICollectionItem::Flash(float duration) {
    if (auto* border = searchBorder.Get()) border->SetColor(platform::ui::Colors::White);
    co_await platform::Delay(duration);
    if (auto* border = searchBorder.Get()) border->SetColor(platform::ui::Color(1.0f, 1.0f, 1.0f, 0.0f));
}

void UICollectionItem::OnDestroy() {
    _lifetime.Clear();
    _clickBinding.Dispose();
    _flash.Dispose();
}

void UnlockBurst::Update() {
    // Unscaled time keeps the burst moving while game time is slowed or stopped.
    _time += platform::Engine::Current().time().unscaledDeltaTime;
    // With duration 0.6 and 0.3 s gone, t is 0.5, the scale 1.05 and the alpha 0.5. A duration of
    // zero or less gives t = 1 at once, without a division, and the object is removed in its first
    // update.
    const float t = duration > 0 ? std::min(1.0f, _time / duration) : 1.0f;
    transform()->SetLocalScale(glm::vec3(0.6f + 0.9f * t));
    if (auto* image = GetComponent<platform::ui::Image>()) {
        auto c = image->color();
        c.w = 1.0f - t;
        image->SetColor(c);
    }
    if (t >= 1.0f) platform::GameObject::Destroy(gameObject());
}

}  // namespace kelvane::hypercasual::screens
