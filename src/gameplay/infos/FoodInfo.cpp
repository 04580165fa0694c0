/*
 * Prepares a food object on enable: hit points, view link, then the choice of a visible variant.
 */
#include "gameplay/infos/FoodInfo.h"

#include <string>

#include "gameplay/infos/FoodViewInfo.h"
#include "platform/Errors.h"
#include "platform/Random.h"

namespace kelvane::hypercasual {

platform::Task<> FoodInfo::OnInfoEnable() {
    CurrentHP.Set(health);
    viewInfo = GetComponent<FoodViewInfo>();
    for (auto& variant : foods)
        if (auto* object = variant.Get()) object->SetActive(false);
    // Checked before the draw, since an empty list leaves no index to pick.
    if (foods.empty()) throw platform::OutOfRangeError("FoodInfo on '" + gameObject()->name() + "' has no food variants");
    const int chosen = platform::Random::Range(0, static_cast<int>(foods.size()));
    // With 3 variants the index is 0, 1 or 2; if the chosen object is gone, nothing is shown.
    if (auto* object = foods[static_cast<std::size_t>(chosen)].Get()) object->SetActive(true);
    return platform::CompletedTask();
}

}  // namespace kelvane::hypercasual
