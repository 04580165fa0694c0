#pragma once
// An off-screen colour buffer (8-bit RGBA) with an optional 24-bit depth buffer and optional
// multisampling. A multisampled target draws into renderbuffers and resolves into a texture;
// a plain one draws into the texture directly. BlitTo copies the (resolved) colour to another
// framebuffer, scaled with bilinear filtering, which is how a reduced-resolution scene reaches
// the screen.
#include "platform/gl/Gl.h"

namespace platform::gl {

struct RenderTargetDef {
    int width = 1;    // pixels
    int height = 1;   // pixels
    int samples = 1;  // 1 = no multisampling; clamped to what the driver allows
    bool depth = true;
    bool linearFilter = true;
};

class RenderTarget {
public:
    // Needs a current GL context; throws InvalidOperationError when the framebuffer is incomplete.
    explicit RenderTarget(const RenderTargetDef& def);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return _def.width; }
    int height() const { return _def.height; }
    int samples() const { return _samples; }  // actual sample count
    const RenderTargetDef& def() const { return _def; }

    // The framebuffer to draw into.
    GLuint drawFramebuffer() const { return _drawFbo; }
    // The single-sampled framebuffer holding the resolved colour (same as draw without MSAA).
    GLuint resolvedFramebuffer() const { return _resolveFbo ? _resolveFbo : _drawFbo; }
    GLuint texture() const { return _texture; }

    // Copies multisampled colour into the texture (no-op without multisampling).
    void Resolve();
    // Resolves, then frees the multisample and depth buffers, keeping only the colour texture: for a
    // picture drawn once. A released target can no longer be drawn into with depth.
    void ReleaseDrawBuffers();
    bool released() const { return _released; }
    // Resolves, then copies the colour into `framebuffer` (0 = the window) at the given rectangle
    // (pixels, origin bottom-left).
    void BlitTo(GLuint framebuffer, int x, int y, int width, int height);

private:
    RenderTargetDef _def;
    int _samples = 1;
    bool _released = false;
    GLuint _drawFbo = 0, _resolveFbo = 0;
    GLuint _texture = 0, _colorRb = 0, _depthRb = 0;
};

}  // namespace platform::gl
