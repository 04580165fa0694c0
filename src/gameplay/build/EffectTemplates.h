#pragma once
// The effect templates the gameplay spawns from the "SpawnPool", registered under the names the
// core configuration gives them (confetti, foodEat, enemyDie): one particle system each, with the
// built-in look of that effect. A name already registered is left as it is.
#include "gamedata/config/ConfigTypes.h"

namespace kelvane::hypercasual {

void RegisterEffectTemplates(const CoreConfig& core);

}  // namespace kelvane::hypercasual
