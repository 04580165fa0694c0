#pragma once
// SNeutralView: shows the hit points of each food item once the player has started the level
// (CGame.StartGameplay); until then the labels keep their authored text. Removal (or disabling)
// empties the label.
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/FoodViewInfo.h"

namespace kelvane::hypercasual {

class CConfig;
class CGame;

class SNeutralView final : public tarnwick::common::BaseSystem<FoodViewInfo> {
public:
    // Binds the label to the food's hit points (the current value first).
    void OnStartGameplay(FoodViewInfo* view);
    void ResetInfo(FoodViewInfo* view);

protected:
    platform::Task<> OnSystemEnable() override;
    void OnSystemDisable() override;
    void OnInfoRemoved(FoodViewInfo* view) override;

private:
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CGame> _game;
};

}  // namespace kelvane::hypercasual
