/*
 * Waits for the StartGameplay signal, then ties the label of each food view registered at that
 * moment to its food's hit points. The game contract has to be resolved before the signal can be
 * subscribed to. That subscription sits in the system's bag because its handler captures the
 * system directly, while each label's subscription sits in the bag of its view.
 */
#include "gameplay/systems/views/SNeutralView.h"

#include <vector>

#include "contracts/CConfig.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/systems/views/ViewSupport.h"

namespace kelvane::hypercasual {

platform::Task<> SNeutralView::OnSystemEnable() {
    auto& common = tarnwick::common::App::Common();
    _config = co_await common.ResolveAsync<CConfig>();
    _game = co_await common.ResolveAsync<CGame>();
    LifetimeDisposables.Add(_game->StartGameplay.Subscribe([this] {
        // Over a snapshot: a label's subscriber could change the registry.
        std::vector<platform::Weak<FoodViewInfo>> views;
        for (FoodViewInfo* view : ListOf<FoodViewInfo>()) views.emplace_back(view);
        // Each view is guarded separately, so one without a FoodInfo is logged and the rest are
        // still bound.
        for (auto& view : views)
            if (FoodViewInfo* live = view.Get()) views::Guarded(this, [&] { OnStartGameplay(live); });
    }));
}

void SNeutralView::OnSystemDisable() {
    for (FoodViewInfo* view : ListOf<FoodViewInfo>()) ResetInfo(view);
}

void SNeutralView::OnInfoRemoved(FoodViewInfo* view) { ResetInfo(view); }

void SNeutralView::OnStartGameplay(FoodViewInfo* view) {
    if (!view) throw platform::ArgumentNullError("view");
    FoodInfo* food = view->FoodInfo();
    if (!food) throw platform::InvalidOperationError("The food view has no FoodInfo");
    // The handler outlives this call, so it asks the weak handle for the view on each change.
    platform::Weak<FoodViewInfo> weak(view);
    view->LifetimeDisposables.Add(food->CurrentHP.Subscribe([weak](const std::int32_t& hp) {
        if (FoodViewInfo* target = weak.Get())
            if (auto* label = target->HPText()) label->SetText(views::DecimalText(hp));
    }));
}

void SNeutralView::ResetInfo(FoodViewInfo* view) {
    if (view)
        if (auto* label = view->HPText()) label->SetText("");
}

}  // namespace kelvane::hypercasual
