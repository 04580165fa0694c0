#pragma once
// SkinPreviews: a picture of the character wearing each skin of the collection, drawn once through
// the renderer and kept in one texture (Atlas(): a grid of kCellPixels squares, the skins by id in
// rows of kColumns). Each picture is published as the sprite named by the skin's preview
// (platform TextureSprites), which the collection cells show; a cell tints it into a silhouette
// while the skin is locked.
//
// The characters stand on a stage of their own, far from the level, on kLayer, which only the
// preview camera draws (the production scene's main camera leaves that layer out). The camera is
// orthographic and looks at the stage from the front, a little from above, each character turned
// a quarter towards the light. The pictures are drawn when first needed: the frame after the
// renderer reports one of the sprites wanted (the collection opens), the stage is switched on;
// once the camera has drawn (its pre-render signal) it is switched off at the next frame, so the
// multisampled drawing memory is needed once and later frames cost nothing. Redraw() draws them
// again. Without a renderer (headless) nothing is drawn. Destroying the component withdraws the
// sprites.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/RenderTexture.h"

namespace kelvane::hypercasual::screens {

class SkinPreviews : public platform::Component {
public:
    static constexpr int kLayer = 30;
    static constexpr int kColumns = 4;
    static constexpr int kCellPixels = 256;

    // Null until the configuration has been read.
    const platform::RenderTexturePtr& Atlas() const { return _atlas; }
    platform::GameObject* Stage() const { return _stage.Get(); }
    platform::Camera* PreviewCamera() const { return _camera.Get(); }
    // The sprite names published, by skin id.
    const std::vector<std::string>& Sprites() const { return _sprites; }
    // Whether the camera has drawn the pictures since the last Redraw().
    bool Drawn() const { return _drawn; }

    void Redraw();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    platform::Task<> BuildAsync();
    platform::Task<> SwitchOffAfterDraw();
    platform::Task<> RedrawNextFrame();

    platform::RenderTexturePtr _atlas;
    platform::Weak<platform::GameObject> _stage;
    platform::Weak<platform::Camera> _camera;
    std::vector<std::string> _sprites;
    platform::DisposableBag _lifetime;
    platform::Subscription _waitForDraw;
    platform::Subscription _wanted;
    platform::Subscription _redrawSoon;
    bool _built = false;
    bool _drawn = false;
};

}  // namespace kelvane::hypercasual::screens
