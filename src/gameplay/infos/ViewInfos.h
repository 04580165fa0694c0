#pragma once
// The view infos: what the views need to draw an entity (labels, animator, renderer, body), each on
// the same object as its entity info, which its enable step takes into the matching property.
//   PlayerViewInfo  hit-point label and its canvas, animator, skinned body mesh ("fat" blend shape
//                   at index 1) and the body transform that is scaled and turned.
//   EnemyViewInfo   hit-point label, the renderer whose material shows the hit-point band, and the
//                   gradients of the running colour tween.
//   FoodViewInfo    hit-point label.
#include "core/Infos.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/scene3d/Animator.h"
#include "platform/scene3d/Color.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kelvane::hypercasual {

class PlayerInfo;
class EnemyInfo;
class FoodInfo;

class PlayerViewInfo : public tarnwick::common::BaseInfo<PlayerViewInfo> {
public:
    platform::Weak<platform::ui::Text> _hpText;                          // authored
    platform::Weak<platform::Animator> _animator;                        // authored
    platform::Weak<platform::SkinnedMeshRenderer> _skinnedMeshRenderer;  // authored
    platform::Weak<platform::ui::RectTransform> _canvasTrans;            // authored
    platform::Weak<platform::Transform> body;                            // authored

    platform::ui::Text* HPText() const { return _hpText.Get(); }
    platform::Animator* Animator() const { return _animator.Get(); }
    platform::SkinnedMeshRenderer* SkinnedMeshRenderer() const { return _skinnedMeshRenderer.Get(); }
    platform::ui::RectTransform* CanvasTrans() const { return _canvasTrans.Get(); }
    kelvane::hypercasual::PlayerInfo* PlayerInfo() const { return _playerInfo.Get(); }
    void SetPlayerInfo(kelvane::hypercasual::PlayerInfo* info);

protected:
    platform::Task<> OnInfoEnable() override;

private:
    platform::Weak<kelvane::hypercasual::PlayerInfo> _playerInfo;
};

class EnemyViewInfo : public tarnwick::common::BaseInfo<EnemyViewInfo> {
public:
    platform::Weak<platform::ui::Text> _hpText;    // authored
    platform::Weak<platform::Renderer> _renderer;  // authored
    platform::Gradient gradient;
    platform::Gradient emissionGradient;

    platform::ui::Text* HPText() const { return _hpText.Get(); }
    platform::Renderer* Renderer() const { return _renderer.Get(); }
    kelvane::hypercasual::EnemyInfo* EnemyInfo() const { return _enemyInfo.Get(); }
    void SetEnemyInfo(kelvane::hypercasual::EnemyInfo* info);

protected:
    platform::Task<> OnInfoEnable() override;

private:
    platform::Weak<kelvane::hypercasual::EnemyInfo> _enemyInfo;
};

class FoodViewInfo : public tarnwick::common::BaseInfo<FoodViewInfo> {
public:
    platform::Weak<platform::ui::Text> _hpText;  // authored

    platform::ui::Text* HPText() const { return _hpText.Get(); }
    kelvane::hypercasual::FoodInfo* FoodInfo() const { return _foodInfo.Get(); }
    void SetFoodInfo(kelvane::hypercasual::FoodInfo* info);

protected:
    platform::Task<> OnInfoEnable() override;

private:
    platform::Weak<kelvane::hypercasual::FoodInfo> _foodInfo;
};

}  // namespace kelvane::hypercasual
