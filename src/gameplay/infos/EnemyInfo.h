#pragma once
// EnemyInfo: an enemy, or the finish block (any enemy met after the finish line is crossed).
// The enable step takes the EnemyViewInfo of the same object and sets CurrentHp to `health`.
#include <cstdint>

#include <glm/vec3.hpp>

#include "core/Infos.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/physics/Collider.h"

namespace kelvane::hypercasual {

class EnemyViewInfo;

class EnemyInfo : public tarnwick::common::BaseInfo<EnemyInfo> {
public:
    std::int32_t health = 0;  // authored
    platform::ObservableValue<std::int32_t> CurrentHp{0};
    platform::ObservableValue<bool> Pushing{false};
    // The direction it is pushed in; also turns its death effect.
    platform::ObservableValue<glm::vec3> TargetDir{glm::vec3(0.0f)};
    platform::Weak<platform::Collider> collider;  // authored
    platform::Weak<EnemyViewInfo> viewInfo;

protected:
    platform::Task<> OnInfoEnable() override;
};

}  // namespace kelvane::hypercasual
