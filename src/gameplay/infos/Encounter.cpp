#include "gameplay/infos/Encounter.h"

#include <utility>

#include "gameplay/infos/EnemyInfo.h"

namespace kelvane::hypercasual {

void Encounter::Begin(EnemyInfo* enemy) {
    Settle();
    _inProgress = true;
    _enemy = enemy;
}

void Encounter::Settle() {
    if (_settling) return;
    _settling = true;
    // An action may start what ends the level (the player's hit points reach 0): the list is taken
    // first, so nothing it adds meanwhile runs in this settle.
    auto actions = std::move(_settleActions);
    _settleActions.clear();
    for (auto& action : actions)
        if (action) action();
    _settling = false;
    Abandon();
}

void Encounter::Abandon() {
    _inProgress = false;
    _enemy = nullptr;
    _settleActions.clear();
    _disposables.Clear();
}

EnemyInfo* Encounter::Enemy() const { return _enemy.Get(); }

void Encounter::OnSettle(std::function<void()> action) { _settleActions.push_back(std::move(action)); }

}  // namespace kelvane::hypercasual
