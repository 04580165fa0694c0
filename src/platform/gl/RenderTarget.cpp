/*
 * Builds, resolves, copies and frees the GL objects behind an off-screen picture. With one sample,
 * a single framebuffer wraps the texture; with more, a second framebuffer wraps it and the first
 * draws into renderbuffers. A nonzero _resolveFbo tells the two layouts apart: Resolve copies from
 * one framebuffer to the other, and BlitTo reads from the one that holds the finished colour.
 * ReleaseDrawBuffers turns the second layout into the first, so the other methods need no special
 * case afterwards.
 */
#include "platform/gl/RenderTarget.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "platform/Errors.h"

namespace platform::gl {
namespace {
// Tests whichever framebuffer is bound at that moment, so it has to run before another one is
// bound.
void CheckComplete(const char* what) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw InvalidOperationError(
            fmt::format("render target {} incomplete (0x{:04x})", what, static_cast<unsigned>(status)));
}
}  // namespace

RenderTarget::RenderTarget(const RenderTargetDef& def) : _def(def) {
    if (def.width <= 0 || def.height <= 0)
        throw OutOfRangeError(fmt::format("render target size {}x{} must be positive", def.width, def.height));
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 8 samples on a driver that allows 4 gives 4, and a request for 0 gives 1. The
    // inner max keeps the upper bound from falling below the lower one.
    _samples = std::clamp(def.samples, 1, std::max(1, static_cast<int>(maxSamples)));

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, def.width, def.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint filter = def.linearFilter ? GL_LINEAR : GL_NEAREST;
    // The texture has a single level, and GL's default minifying filter expects mipmaps, so
    // without this the texture could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &_drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
    if (_samples > 1) {
        glGenRenderbuffers(1, &_colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, def.width, def.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRb);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    }
    if (def.depth) {
        glGenRenderbuffers(1, &_depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRb);
        // Depth needs the same sample count as colour, or the framebuffer is incomplete.
        if (_samples > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, def.width, def.height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, def.width, def.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRb);
    }
    CheckComplete("draw buffer");
    if (_samples > 1) {
        glGenFramebuffers(1, &_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
        CheckComplete("resolve buffer");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

RenderTarget::~RenderTarget() {
    if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
    if (_drawFbo) glDeleteFramebuffers(1, &_drawFbo);
    if (_colorRb) glDeleteRenderbuffers(1, &_colorRb);
    if (_depthRb) glDeleteRenderbuffers(1, &_depthRb);
    if (_texture) glDeleteTextures(1, &_texture);
}

void RenderTarget::Resolve() {
    if (!_resolveFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    // A multisample resolve needs source and destination rectangles of the same size, so any
    // scaling is left to BlitTo.
    glBlitFramebuffer(0, 0, _def.width, _def.height, 0, 0, _def.width, _def.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void RenderTarget::ReleaseDrawBuffers() {
    if (_released) return;
    Resolve();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    auto previous = static_cast<GLuint>(bound);
    if (_resolveFbo) {
        // The texture's own framebuffer becomes the only one.
        if (previous == _drawFbo) previous = 0;
        glDeleteFramebuffers(1, &_drawFbo);
        // Clearing _resolveFbo makes later Resolve calls do nothing and lets resolvedFramebuffer
        // return the texture's framebuffer.
        _drawFbo = std::exchange(_resolveFbo, 0);
    } else if (_depthRb) {
        glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
        // Deleting a renderbuffer detaches it only from the bound framebuffer, so depth is
        // detached here explicitly first.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    if (_colorRb) glDeleteRenderbuffers(1, &_colorRb);
    if (_depthRb) glDeleteRenderbuffers(1, &_depthRb);
    _colorRb = _depthRb = 0;
    _released = true;
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void RenderTarget::BlitTo(GLuint framebuffer, int x, int y, int width, int height) {
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    bool sameSize = width == _def.width && height == _def.height;
    glBlitFramebuffer(0, 0, _def.width, _def.height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      sameSize || !_def.linearFilter ? GL_NEAREST : GL_LINEAR);
    // The destination stays bound for both reading and drawing when this returns.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace platform::gl
