#pragma once
// Canvas: the root of a drawn interface tree, or a nested canvas inside one.
//   A root canvas (no canvas above it) in a screen-space mode lays its own RectTransform over the
//   whole screen: size = screen size / scale factor, scaled by the scale factor and centred, so world
//   units below it are screen pixels. Its object should be a scene root (or sit under identity
//   parents). It follows Screen changes and its CanvasScaler.
//   A nested canvas is laid out like any rectangle; with overrideSorting it draws and takes pointer
//   rays at its own sortingOrder, otherwise it belongs to the canvas above it.
//   A disabled canvas component hides its whole subtree from drawing and pointer rays.
// GraphicRaycaster: the receiver of pointer rays. Only graphics whose nearest canvas carries an
// enabled raycaster are hit by pointer events.
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace platform::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Component {
public:
    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value);
    // Extra vertex data the renderer should provide (bit mask: 1 texcoord1, 2 normal, 4 tangent).
    unsigned additionalShaderChannels() const { return _additionalShaderChannels; }
    void SetAdditionalShaderChannels(unsigned mask) { _additionalShaderChannels = mask; }
    // Distance of the interface plane from the camera in ScreenSpaceCamera mode (world units).
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }

    // No canvas component on any ancestor.
    bool isRootCanvas() const;
    // The topmost canvas above (or this one).
    Canvas* rootCanvas() const;
    // The order this canvas draws at: its own for root and override canvases, else its root's.
    int effectiveSortingOrder() const;
    // Canvas units to screen pixels (the root canvas's scaler, 1 without one).
    float scaleFactor() const;
    RectTransform* rectTransform() const;

    // Lays a root canvas over the screen again (done on enable and on every Screen or scaler change).
    void ApplyScreen();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    unsigned _additionalShaderChannels = 0;
    float _planeDistance = 100.0f;
    Subscription _screenChanged;
};

class GraphicRaycaster : public Component {};

}  // namespace platform::ui
