#pragma once
// CanvasGroup: settings shared by a whole subtree.
//   alpha             multiplies the alpha of every graphic below; nested groups multiply
//   interactable      false makes every control below non-interactable
//   blocksRaycasts    false lets pointer rays pass through every graphic below
//   ignoreParentGroups  this group's settings are not combined with the groups above it
// A disabled group component has no effect.
// RectMask2D: clips the drawing and the pointer rays of its own object and everything below it to
// its rectangle.
#include "platform/Component.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

class CanvasGroup : public Component {
public:
    float alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // The combined settings of the enabled groups on `object` and above it.
    static float EffectiveAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);

protected:
    void OnEnable() override { NotifyControls(); }
    void OnDisable() override { NotifyControls(); }

private:
    // Controls below re-evaluate their interactable look.
    void NotifyControls();

    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

class RectMask2D : public Component {
public:
    // The clipping rectangle in screen pixels (the bounds of this object's RectTransform).
    Rect screenClipRect() const;
};

}  // namespace platform::ui
