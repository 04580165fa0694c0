#pragma once
// SceneRenderer: draws the loaded scenes through a gl::Renderer, once per displayed frame.
//   1. every enabled camera, lowest depth first: fires its onPreRender, copies its blitToScreen
//      texture to the screen, clears as its clear flags say, then draws the visible
//      MeshRenderers, SkinnedMeshRenderers (blend-shape weights 0..100), particle systems and
//      world labels on the layers of its culling mask into its target texture or the screen;
//   2. every canvas, in sorting order, over the whole screen.
// Materials: "_Color" is the surface colour and "_EmissionColor" adds light; shader "Unlit" draws
// the colour flat, "Transparent" (or any shader name containing it) blends by the colour's alpha.
// The first directional Light gives the sun, RenderSettings the ambient light.
// World labels: a ui::Text outside any canvas is drawn at its position facing the camera, one
// font-size unit being 0.01 world units, so hit-point labels need no canvas of their own; they are
// drawn over the scene. A label lying flat (facing up) is painted on the ground instead.
// Render textures are allocated on first use and kept while their RenderTexture lives; one whose
// description drops its draw buffers keeps only its colour after each camera draw. An image whose
// sprite is one of TextureSprites shows that region of its texture once a camera has drawn it.
// While it exists, ui::Text measures with the real font, and its programs are the installed
// ShaderPrograms: their warm-up draws every pass state into the screen's corner and into small
// targets of the sample counts asked for (clamped to what the driver allows), resolving and
// scaling them to the screen as the image effects do.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gl/Renderer.h"

namespace platform {
struct ShaderProgramSet;
class Camera;
class GameObject;
class MeshRenderer;
class SkinnedMeshRenderer;
class ParticleSystem;
class RenderTexture;
struct Mesh;
namespace ui {
class Text;
}
}  // namespace platform

namespace platform::gl {

class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame onto a screen of `screenSize` pixels: framebuffer 0, or `screen` when given
    // (off-screen frames for screenshots and tests).
    void Render(glm::ivec2 screenSize, RenderTarget* screen = nullptr);

    // The GL target behind a render texture (allocated on first use, freed once the texture is gone).
    RenderTarget& TargetFor(const std::shared_ptr<RenderTexture>& texture);
    // Whether a camera has drawn into that texture (with this renderer).
    bool HasDrawn(const std::shared_ptr<RenderTexture>& texture) const;
    // The mesh handle for a scene mesh by name (built on first use).
    MeshHandle MeshFor(const std::string& name);

    Renderer& renderer() { return _renderer; }

    // See the top of this file; `screenSize` is the size of framebuffer 0.
    void WarmUpPrograms(glm::ivec2 screenSize, const std::vector<int>& sampleCounts);

private:
    struct Collected;
    void Collect();
    void DrawCamera(Camera& camera, glm::ivec2 screenSize, RenderTarget* screen);
    void DrawCanvases(glm::ivec2 screenSize, RenderTarget* screen);

    Renderer& _renderer;
    std::unique_ptr<Collected> _collected;
    std::shared_ptr<const ShaderProgramSet> _programs;
    struct TargetEntry {
        std::weak_ptr<RenderTexture> owner;
        std::unique_ptr<RenderTarget> target;
        bool drawn = false;    // a camera has drawn into it
        bool resolved = true;  // its texture holds the last draw
    };
    TargetEntry& EntryFor(const std::shared_ptr<RenderTexture>& texture);
    std::map<std::uint64_t, TargetEntry> _targets;
    // The kind and dimensions a mesh handle was built from; compared on every draw, so no string.
    struct MeshSignature {
        int kind = 0;
        glm::vec3 size{0.0f};
        float cornerRadius = 0;
        int segments = 0;
        std::size_t blendShapes = 0;
        bool operator==(const MeshSignature&) const = default;
    };
    struct MeshEntry {
        MeshHandle handle = 0;
        MeshSignature signature;
    };
    std::map<std::string, MeshEntry> _meshes;
    std::uint64_t _frame = 0;
};

// GPU mesh data for a scene mesh descriptor (kind and dimensions).
MeshData BuildMeshData(const Mesh& mesh);

}  // namespace platform::gl
