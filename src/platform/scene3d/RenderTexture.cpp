/*
 * Checks and numbers render textures, and holds the process-wide tables through which textures,
 * vectors and sprite regions are found by name. The tables are function-local statics, built on
 * first use, so code running during static initialisation can reach them too. A stored texture is
 * shared, and stays alive at least until its entry is replaced, erased or cleared.
 */
#include "platform/scene3d/RenderTexture.h"

#include "platform/Errors.h"

namespace platform {

namespace {
// Ids count upwards and are not handed out again, so a cache entry of a destroyed texture cannot
// match a new one.
std::uint64_t g_nextTextureId = 1;

std::map<std::string, RenderTexturePtr>& TextureMap() {
    static std::map<std::string, RenderTexturePtr> textures;
    return textures;
}
std::map<std::string, SpriteRegion>& SpriteMap() {
    static std::map<std::string, SpriteRegion> sprites;
    return sprites;
}
std::map<std::string, glm::vec4>& VectorMap() {
    static std::map<std::string, glm::vec4> vectors;
    return vectors;
}
}  // namespace

RenderTexture::RenderTexture(RenderTextureDesc desc) : _desc(std::move(desc)), _id(g_nextTextureId++) {
    if (_desc.width < 1 || _desc.height < 1)
        throw OutOfRangeError("RenderTexture \"" + _desc.name + "\": size " + std::to_string(_desc.width) + "x" +
                              std::to_string(_desc.height) + " must be at least 1x1");
    int s = _desc.msaaSamples;
    if (s != 1 && s != 2 && s != 4 && s != 8)
        throw OutOfRangeError("RenderTexture \"" + _desc.name + "\": msaaSamples " + std::to_string(s) +
                              " must be 1, 2, 4 or 8");
}

namespace ShaderGlobals {
// A null texture stays in the table as a null entry, so code walking Textures() has to expect null
// values.
void SetTexture(const std::string& name, RenderTexturePtr texture) { TextureMap()[name] = std::move(texture); }
RenderTexturePtr GetTexture(const std::string& name) {
    auto it = TextureMap().find(name);
    return it == TextureMap().end() ? nullptr : it->second;
}
void SetVector(const std::string& name, const glm::vec4& value) { VectorMap()[name] = value; }
glm::vec4 GetVector(const std::string& name) {
    auto it = VectorMap().find(name);
    return it == VectorMap().end() ? glm::vec4(0.0f) : it->second;
}
// This is the live table, not a copy; later SetTexture and Clear calls show through the reference.
const std::map<std::string, RenderTexturePtr>& Textures() { return TextureMap(); }
const std::map<std::string, glm::vec4>& Vectors() { return VectorMap(); }
void Clear() {
    TextureMap().clear();
    VectorMap().clear();
}
}  // namespace ShaderGlobals

namespace TextureSprites {
void Set(const std::string& name, SpriteRegion region) {
    if (!region.texture) {
        SpriteMap().erase(name);
        return;
    }
    SpriteMap()[name] = std::move(region);
}
// The pointer leads into the table: adding other names leaves it valid, but erasing this name or
// calling Clear makes it dangle.
const SpriteRegion* Find(const std::string& name) {
    auto& sprites = SpriteMap();
    if (sprites.empty()) return nullptr;
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}
// Subscribers of Wanted are kept.
void Clear() { SpriteMap().clear(); }
Signal<std::string>& Wanted() {
    static Signal<std::string> wanted;
    return wanted;
}
}  // namespace TextureSprites

}  // namespace platform
