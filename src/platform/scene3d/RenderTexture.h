#pragma once
// Off-screen colour buffers and the values the renderer publishes to every shader.
//   RenderTexture  a described buffer (size, depth bits, colour format, samples, filtering); the
//                  GL renderer allocates it on first use and keys its cache on id().
//   ShaderGlobals  named global textures and vectors ("_InputSampler0", "_InputSampler0Size", ...).
//   TextureSprites sprite names that show a region of a render texture (pictures the game draws
//                  itself, such as previews); a ui::Image with such a sprite shows that region once
//                  a camera has drawn into the texture, and nothing before: the renderer fires
//                  Wanted(name) instead, so the owner can draw the pictures when first needed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/Reactive.h"

namespace platform {

enum class RenderTextureFormat { ARGB32, ARGBHalf, Depth };
enum class FilterMode { Point, Bilinear, Trilinear };

struct RenderTextureDesc {
    int width = 256;   // pixels
    int height = 256;  // pixels
    int depthBits = 24;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    int msaaSamples = 1;  // 1, 2, 4 or 8
    bool useMipMap = false;
    FilterMode filterMode = FilterMode::Bilinear;
    std::string name;
    // false: a picture drawn once; after each draw only the resolved colour is kept, and the
    // multisample and depth memory is freed (a later draw allocates it again).
    bool keepDrawBuffers = true;
};

class RenderTexture;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class RenderTexture {
public:
    // Sizes below 1 pixel and sample counts other than 1, 2, 4, 8 are errors.
    explicit RenderTexture(RenderTextureDesc desc);
    static RenderTexturePtr Create(RenderTextureDesc desc) { return std::make_shared<RenderTexture>(std::move(desc)); }

    const RenderTextureDesc& desc() const { return _desc; }
    int width() const { return _desc.width; }
    int height() const { return _desc.height; }
    const std::string& name() const { return _desc.name; }
    // Unique per texture for the process; the renderer's cache key.
    std::uint64_t id() const { return _id; }

private:
    RenderTextureDesc _desc;
    std::uint64_t _id;
};

namespace ShaderGlobals {
void SetTexture(const std::string& name, RenderTexturePtr texture);
// Null when never set (or set to null).
RenderTexturePtr GetTexture(const std::string& name);
void SetVector(const std::string& name, const glm::vec4& value);
// (0,0,0,0) when never set.
glm::vec4 GetVector(const std::string& name);
const std::map<std::string, RenderTexturePtr>& Textures();
const std::map<std::string, glm::vec4>& Vectors();
// Forgets every global (between tests, or when the renderer restarts).
void Clear();
}  // namespace ShaderGlobals

struct SpriteRegion {
    RenderTexturePtr texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x0, y0, x1, y1 in texture coordinates, origin bottom-left
};

namespace TextureSprites {
// Adds or replaces the sprite `name`; a null texture removes it.
void Set(const std::string& name, SpriteRegion region);
// Null when no sprite has that name.
const SpriteRegion* Find(const std::string& name);
void Clear();
// Fired by the renderer, during a frame's drawing, for a sprite an image shows whose texture no
// camera has drawn yet. Handlers must not change the scene there and then (defer to the next frame).
Signal<std::string>& Wanted();
}  // namespace TextureSprites

}  // namespace platform
