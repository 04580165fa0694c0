#pragma once
// SEnemyView: gives each enemy the material of its hit-point band and keeps its label current.
// The band is the first of ColorConfig.NewCubeColors with Min <= hit points <= Max; the enemy gets
// its own copy of that band's material (the fight's colour tween then changes this enemy alone).
// An enemy in no band keeps its authored material. Removal (or disabling) empties the label.
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/EnemyViewInfo.h"

namespace kelvane::hypercasual {

class CConfig;

class SEnemyView final : public tarnwick::common::BaseSystem<EnemyViewInfo> {
public:
    void SetEnemyColor(EnemyViewInfo* view);
    void SetHpText(EnemyViewInfo* view, int hp);
    void ResetInfo(EnemyViewInfo* view);

protected:
    platform::Task<> OnSystemEnable() override;
    void OnSystemDisable() override;
    void OnInfoRegistered(EnemyViewInfo* view) override;
    void OnInfoRemoved(EnemyViewInfo* view) override;

private:
    std::shared_ptr<CConfig> _config;
};

}  // namespace kelvane::hypercasual
