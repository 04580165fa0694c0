#pragma once
// SPlayerView: shows the player's hit points on the character itself.
//   Body      the uniform scale of `body` follows the hit points (minHp..maxHp -> minScale..maxScale);
//             PlayerInfo.FatScale holds the scale it is growing or shrinking towards.
//   Fat shape blend shape 1 of the skinned mesh follows the scale (-> minBlendShape..maxBlendShape);
//             food makes it overshoot by a factor minBounceShape..maxBounceShape and settle back.
//   Animator  "BlendIdle" (how fat, 0..1) with the triggers "run", "idle", "push", "finish", "death".
//   Label     the hit points above the head.
//   Effects   food eaten ("foodEat"), the win ("confetti" twice) and the lights of the won tile.
// A registering view also makes the camera follow its player; the body takes the size of the
// starting hit points when CGame.LoadingFinished announces the level, or at once for a view of a
// level announced before the system could listen (the first level). One body-scale tween and one
// blend-shape sequence are shared by the system: each new change kills the previous ones where they
// stand, so the latest encounter wins. A failing effect (unknown template, multiplier outside the
// tiles) stops the rest of that handler and is logged; the signal's sender is not disturbed.
#include <cstdint>
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/PlayerViewInfo.h"
#include "platform/Object.h"
#include "platform/pool/SpawnPool.h"
#include "platform/tween/Tween.h"

namespace kelvane::hypercasual {

class CGame;
class CConfig;
class CCamera;
class EnemyInfo;
class FoodInfo;
struct CoreConfig;

// Why the body changes size.
enum class BounceShape : std::int32_t { Food = 0, Enemy = 1, Finish = 2 };
const char* BounceShapeName(BounceShape shape);

class SPlayerView final : public tarnwick::common::BaseSystem<PlayerViewInfo> {
public:
    // omin + (omax - omin) * clamp01((v - imin) / (imax - imin)); omin when imin == imax.

    // Scales the character for `delta` hit points.
    void DoScale(PlayerViewInfo* view, int delta, BounceShape shape);
    // The hit points the player has once the fight is over (player's minus the enemy's).
    void ScaleEnemy(PlayerViewInfo* view, EnemyInfo* enemy);
    // The hit points the player has once the food is eaten (player's plus the food's).
    void ScaleFood(PlayerViewInfo* view, FoodInfo* food);
    void SetBlendShapes(PlayerViewInfo* view, float scale, BounceShape shape);
    // Seconds a change of size takes: the finish push once the line is crossed, else a fight.
    float GetChangeTime(PlayerViewInfo* view) const;
    // How fat the character looks, 0..1, from FatScale.x.
    float BlendFitFat(PlayerViewInfo* view) const;
    void FX_Food(PlayerViewInfo* view);
    void FX_Confetti(PlayerViewInfo* view);
    // Lights the multiplier tile won (LevelInfo.ScoreMultiplier, 1-based); OutOfRangeError outside
    // the level's multiplier tiles.
    void FX_FinishLights();
    // Empties the label and kills the body-scale tween.
    void ResetInfo(PlayerViewInfo* view);

    const platform::tween::Tween& ScaleTweener() const { return _scaleTweener; }
    const platform::tween::Sequence& ShapeBounceSeq() const { return shapeBounceSeq; }

protected:
    platform::Task<> OnSystemEnable() override;
    void OnSystemDisable() override;
    void OnInfoRegistered(PlayerViewInfo* view) override;
    void OnInfoRemoved(PlayerViewInfo* view) override;

private:
    const CoreConfig& Core() const;
    platform::SpawnPool& Pool();
    // Spawns the effect template `name` from the pool and plays its particles.
    void SpawnEffect(const std::string& name, const glm::vec3& position);

    std::shared_ptr<CGame> _game;
    std::shared_ptr<CConfig> _config;
    platform::Weak<platform::SpawnPool> _spawnPool;
    std::shared_ptr<CCamera> _camera;
    platform::tween::Tween _scaleTweener;
    platform::tween::Sequence shapeBounceSeq;
};

}  // namespace kelvane::hypercasual
