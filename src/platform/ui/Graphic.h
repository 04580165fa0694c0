#pragma once
// Graphics: the drawn elements of a canvas.
//   Graphic       base: colour, a tint that control transitions set (drawn colour = colour x tint),
//                 raycastTarget (whether pointer rays stop at it), its RectTransform and canvas.
//   Image         a sprite by name (empty: a plain coloured rectangle), drawn Simple, Sliced or
//                 Filled; Filled draws the part `fillAmount` (0..1) along `fillMethod`.
//   RoundedImage  an Image with rounded corners of `cornerRadius` canvas units.
// Text labels are in Text.h. A graphic draws only on an active object under an enabled canvas.
#include <string>

#include "platform/Component.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

class Canvas;
class RectTransform;

enum class GraphicKind { Image, Text };

class Graphic : public Component {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    // Multiplier set by transitions (buttons, toggles); white by default.
    const Color& tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value);

    virtual GraphicKind kind() const = 0;

    RectTransform* rectTransform() const;
    // The nearest canvas on this object or above it (null outside any canvas).
    Canvas* canvas() const;
    // colour x tint, with the alpha of the canvas groups above applied.
    Color drawnColor() const;

private:
    Color _color = Colors::White;
    Color _tint = Colors::White;
    bool _raycastTarget = true;
};

// A picture the renderer looks up by name; the size is the texture's, in pixels (0 when unknown).
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.name == b.name && a.width == b.width && a.height == b.height;
    }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    GraphicKind kind() const override { return GraphicKind::Image; }

    const Sprite& sprite() const { return _sprite; }
    void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
    void SetSprite(std::string name) { _sprite = Sprite{std::move(name), 0, 0}; }

    ImageType type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    // 0: fill from the left / bottom / top of the circle; 1: from the right / top / bottom.
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value) { _preserveAspect = value; }
    // Draws only the sprite's shape (its alpha), filled with the colour.
    bool silhouette() const { return _silhouette; }
    void SetSilhouette(bool value) { _silhouette = value; }

    // Corner radius in canvas units (0 for a plain image).
    virtual float cornerRadius() const { return 0.0f; }

private:
    Sprite _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
    bool _silhouette = false;
};

class RoundedImage : public Image {
public:
    float cornerRadius() const override { return _cornerRadius; }
    // Negative radii are taken as 0.
    void SetCornerRadius(float radius) { _cornerRadius = radius < 0 ? 0 : radius; }

private:
    float _cornerRadius = 0.0f;
};

}  // namespace platform::ui
