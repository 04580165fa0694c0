/*
 * Colours an enemy view once when it registers and then keeps its label tied to the enemy's hit
 * points. The colour step runs first and under its own guard, so its failure cannot stop the label
 * subscription that follows. That subscription lives in the view's bag and reaches the view
 * through a weak handle. Removing a view and disabling the system both end in ResetInfo.
 */
#include "gameplay/systems/views/SEnemyView.h"

#include "contracts/CConfig.h"
#include "core/Container.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/systems/views/ViewSupport.h"

namespace kelvane::hypercasual {

platform::Task<> SEnemyView::OnSystemEnable() {
    _config = co_await tarnwick::common::App::Common().ResolveAsync<CConfig>();
}

void SEnemyView::OnSystemDisable() {
    for (EnemyViewInfo* view : ListOf<EnemyViewInfo>()) ResetInfo(view);
}

void SEnemyView::OnInfoRegistered(EnemyViewInfo* view) {
    // A missing colour asset or material is logged; the label still follows the hit points.
    views::Guarded(this, [&] { SetEnemyColor(view); });
    // The colour step returns quietly when there is no enemy, so this check is what reports it.
    EnemyInfo* enemy = view->EnemyInfo();
    if (!enemy) throw platform::InvalidOperationError("The enemy view has no EnemyInfo");
    platform::Weak<EnemyViewInfo> weak(view);
    view->LifetimeDisposables.Add(enemy->CurrentHp.Subscribe([weak](const std::int32_t& hp) {
        if (EnemyViewInfo* target = weak.Get())
            if (auto* label = target->HPText()) label->SetText(views::DecimalText(hp));
    }));
}

void SEnemyView::OnInfoRemoved(EnemyViewInfo* view) { ResetInfo(view); }

void SEnemyView::SetEnemyColor(EnemyViewInfo* view) {
    if (!view) throw platform::ArgumentNullError("view");
    if (!_config) throw platform::InvalidOperationError("SEnemyView is not enabled yet");
    EnemyInfo* enemy = view->EnemyInfo();
    platform::Renderer* renderer = view->Renderer();
    if (!enemy || !renderer) return;
    // Read once per call: the label's subscription does not come back here, so later hits leave
    // the material alone.
    const int hp = enemy->CurrentHp.Value();
    for (const MinMaxMat& band : views::ColorOf(*_config).NewCubeColors) {
        // Both ends are inclusive and list order decides overlaps: with bands 1..10 and 10..20, an
        // enemy with 10 takes the first.
        if (band.Min <= hp && hp <= band.Max) {
            renderer->SetMaterial(views::MaterialNamed(*_config, band.Mat)->Clone());
            return;
        }
    }
}

void SEnemyView::SetHpText(EnemyViewInfo* view, int hp) {
    if (!view) throw platform::ArgumentNullError("view");
    if (auto* label = view->HPText()) label->SetText(views::DecimalText(hp));
}

void SEnemyView::ResetInfo(EnemyViewInfo* view) {
    if (view)
        if (auto* label = view->HPText()) label->SetText("");
}

}  // namespace kelvane::hypercasual
