#pragma once
// FoodInfo: food the player eats in passing. The enable step sets CurrentHP to `health`, takes the
// FoodViewInfo of the same object and shows exactly one of the `foods` variants, picked uniformly
// at random. An empty `foods` list fails the enable step (OutOfRangeError): never registered.
#include <cstdint>
#include <vector>

#include "core/Infos.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/physics/Collider.h"

namespace kelvane::hypercasual {

class FoodViewInfo;

class FoodInfo : public tarnwick::common::BaseInfo<FoodInfo> {
public:
    std::int32_t health = 0;  // authored: hit points the food gives
    platform::ObservableValue<std::int32_t> CurrentHP{0};
    platform::Weak<platform::Collider> collider;  // authored
    platform::Weak<FoodViewInfo> viewInfo;
    std::vector<platform::Weak<platform::GameObject>> foods;  // authored visual variants

protected:
    platform::Task<> OnInfoEnable() override;
};

}  // namespace kelvane::hypercasual
