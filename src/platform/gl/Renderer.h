#pragma once
// Renderer: the GL drawing layer under the scene renderer. Draws are collected during a pass and
// submitted when it ends, grouped so that thousands of tiles cost a few instanced draw calls.
//
//   3D pass  BeginView(view) ... DrawMesh / DrawParticles / DrawWorldText ... EndView()
//            opaque meshes (instanced per mesh), then transparent meshes back to front, then
//            particles and camera-facing text labels in submission order (labels over everything).
//   UI pass  BeginUi(width, height) ... DrawRect / DrawImage / DrawText ... EndUi()
//            2D quads in pixels (origin top-left, y down), in submission order; consecutive quads
//            that share a texture go in one draw call.
//
// Lighting is a soft directional light (wrapped diffuse, faint specular and rim) over a sky/ground
// ambient, plus per-draw emission. Needs a current GL 3.3 core or GLES 3.0 context for its whole
// life. Nothing here allocates once the per-pass vectors have grown to their working size.
#include "platform/gl/Gl.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/gl/GlApi.h"
#include "platform/gl/MeshData.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/Shader.h"
#include "platform/gl/Text.h"

namespace platform::gl {

enum class BuiltinMesh { Box, RoundedBox, Sphere, Quad, Plane, Cylinder, RoundedBody, Count };

// A mesh uploaded to the renderer; 0 is no mesh.
using MeshHandle = int;

struct LightDef {
    glm::vec3 direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));  // the way the light travels
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 0.65f;
    glm::vec3 ambientSky{0.62f, 0.64f, 0.70f};
    glm::vec3 ambientGround{0.42f, 0.40f, 0.42f};
    float specular = 0.18f;
    float rim = 0.12f;
};

struct ViewDef {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    LightDef light;
    // Where to draw: a render target, or null for framebuffer 0 of size `surfaceSize`.
    RenderTarget* target = nullptr;
    glm::ivec2 surfaceSize{1, 1};
    // Viewport in pixels, origin bottom-left; zero size = the whole target.
    glm::ivec4 viewport{0, 0, 0, 0};
    bool clearColor = true;
    bool clearDepth = true;
    glm::vec4 clearColorValue{0.55f, 0.78f, 0.95f, 1.0f};
    // A sky: the clear colour at the top of the viewport fading to `clearColorBottom` below.
    bool skyGradient = false;
    glm::vec4 clearColorBottom{0.55f, 0.78f, 0.95f, 1.0f};
};

// View and projection for the left-handed world (x right, y up, z forward) from a camera pose.
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
glm::mat4 PerspectiveMatrix(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);

struct SurfaceDef {
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};
    bool unlit = false;  // colour + emission, no lighting
};

enum class BillboardShape { SoftDisc, Square };
enum class BlendMode { Alpha, Additive };

struct ParticleInstance {
    glm::vec3 position{0.0f};  // world units
    float size = 0.1f;         // world units, full width
    glm::vec4 color{1.0f};
    float rotation = 0;  // radians, around the view axis
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct RectDef {
    glm::vec4 rect{0, 0, 0, 0};  // x, y, width, height in pixels, origin top-left
    glm::vec4 color{1.0f};
    float cornerRadius = 0;  // pixels
    float rotation = 0;      // radians about the rectangle's centre, clockwise on the screen
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    GLuint texture = 0;       // 0: solid colour
    bool silhouette = false;  // the texture's alpha only, in `color`
    glm::vec4 uvRect{0, 0, 1, 1};
    glm::vec4 clip{0, 0, -1, -1};  // pixels, origin top-left; a negative width: no clipping
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};
};

struct TextDef {
    std::vector<TextRun> runs;   // logical order; '\n' breaks lines
    glm::vec4 rect{0, 0, 0, 0};  // pixels, origin top-left
    float fontSize = 32;         // pixels
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    float alpha = 1;
    glm::vec4 clip{0, 0, -1, -1};  // as RectDef::clip
};

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;
    long long triangles = 0;
};

class Renderer {
public:
    // Builds shaders and the built-in meshes for the current context.
    explicit Renderer(GlApi api, const std::string& fontPattern = "DejaVu Sans:bold");
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    GlApi api() const { return _api; }
    TextCache& text() { return *_text; }

    MeshHandle Builtin(BuiltinMesh kind) const { return _builtins[static_cast<std::size_t>(kind)]; }
    MeshHandle AddMesh(const MeshData& mesh);
    const MeshData& MeshInfo(MeshHandle mesh) const;

    // Starts a frame: resets the statistics.
    void BeginFrame();
    // Ends a frame: text textures idle for long are freed.
    void EndFrame();
    const FrameStats& stats() const { return _stats; }

    // 3D pass.
    void BeginView(const ViewDef& view);
    // `morphWeights` scale the mesh's morph targets (0 none, 1 the full shape; beyond extrapolates).
    void DrawMesh(MeshHandle mesh, const glm::mat4& model, const SurfaceDef& surface,
                  glm::vec2 morphWeights = glm::vec2(0.0f));
    void DrawParticles(const ParticleInstance* particles, std::size_t count, BlendMode blend, BillboardShape shape);
    // A label centred on `position` that always faces the camera; `height` in world units. A dark
    // outline keeps it readable over light and dark ground alike (alpha 0: none).
    void DrawWorldText(const std::string& utf8, const glm::vec3& position, float height, const glm::vec4& color,
                       const glm::vec4& outline = glm::vec4(0.1f, 0.1f, 0.15f, 0.8f));
    // A label painted in the plane of `right` and `up` (world directions, the text's x and y),
    // centred on `position`: text on the ground or a wall. Hidden by what stands in front of it.
    void DrawPlanarText(const std::string& utf8, const glm::vec3& position, const glm::vec3& right, const glm::vec3& up,
                        float height, const glm::vec4& color,
                        const glm::vec4& outline = glm::vec4(0.1f, 0.1f, 0.15f, 0.6f));
    void EndView();

    // UI pass over a surface of `width` x `height` pixels (the target, or framebuffer 0).
    void BeginUi(int width, int height, RenderTarget* target = nullptr);
    void DrawRect(const RectDef& rect);
    void DrawText(const TextDef& text);
    void EndUi();

    // Copies `source` to the window (framebuffer 0 of `windowSize`), stretched to fill it.
    void PresentToScreen(RenderTarget& source, glm::ivec2 windowSize);

    // The programs the passes draw with (lit meshes, billboards, UI, sky).
    static constexpr int kProgramCount = 4;
    // The drawing states one WarmUp covers: sky, opaque and blended meshes, alpha and additive
    // billboards, UI quads.
    static constexpr int kWarmUpStates = 6;
    // Draws every program once in every state the passes use, into a few pixels at the bottom-left
    // of `target` (null: framebuffer 0 of `surfaceSize`, which the next frame paints over), so the
    // driver has built them before a frame needs them. No pass may be open.
    void WarmUp(RenderTarget* target, glm::ivec2 surfaceSize);

private:
    struct GpuMesh;
    struct LitInstance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;
        glm::vec4 morphWeights;
    };
    struct BillboardInstance {
        glm::vec4 centerRotation;  // xyz, rotation
        glm::vec4 size;            // width, height (world), unused
        glm::vec4 color;
        glm::vec4 uvRect;
    };
    struct PlaneAxes {
        glm::vec3 right{1, 0, 0}, up{0, 1, 0};
    };
    struct BillboardBatch {
        BlendMode blend;
        int mode;  // 0 soft disc, 1 square, 2 texture
        GLuint texture;
        std::size_t first, count;
        bool planar;  // in the plane of `plane`, else facing the camera
        PlaneAxes plane;
    };
    struct UiInstance {
        glm::vec4 rect, color, uvRect, shape, extra;
    };
    struct UiBatch {
        GLuint texture;
        glm::vec4 clip;
        std::size_t first, count;
    };

    void SetupInstanceAttributes(GLuint vao, GLuint buffer);
    void FlushLit();
    void FlushBillboards();
    void FlushUi();
    // Draws `count` instanced quads from instance `first` of the bound instance buffer, whose
    // records are `stride` bytes holding `vec4Attributes` vec4s at attributes 1.., with `texture`
    // (0: plain white).
    void DrawQuadBatch(GLuint texture, std::size_t first, std::size_t count, GLsizei stride, GLuint vec4Attributes);
    void Upload(GLuint buffer, const void* data, std::size_t bytes);
    void AddBillboard(const BillboardInstance& instance, BlendMode blend, int mode, GLuint texture,
                      const PlaneAxes* plane = nullptr);
    void AddTextBillboards(const std::string& utf8, const glm::vec3& position, float height, const glm::vec4& color,
                           const glm::vec4& outline, const PlaneAxes* plane);
    void AddUiQuad(const UiInstance& quad, GLuint texture, const glm::vec4& clip);

    GlApi _api;
    std::unique_ptr<ShaderProgram> _lit, _billboard, _ui, _sky;
    std::vector<std::unique_ptr<GpuMesh>> _meshes;  // index = handle - 1
    std::array<MeshHandle, static_cast<std::size_t>(BuiltinMesh::Count)> _builtins{};
    std::unique_ptr<TextCache> _text;
    GLuint _litInstanceBuffer = 0;
    GLuint _quadVao = 0, _quadVbo = 0, _billboardBuffer = 0, _uiVao = 0, _uiBuffer = 0, _skyVao = 0;
    GLuint _whiteTexture = 0;

    ViewDef _view;
    bool _inView = false, _inUi = false;
    std::vector<std::vector<LitInstance>> _opaque;  // per mesh
    struct TransparentItem {
        float depth;
        MeshHandle mesh;
        LitInstance instance;
    };
    std::vector<TransparentItem> _transparent;
    std::vector<LitInstance> _scratch;
    std::vector<BillboardInstance> _billboards;
    std::vector<BillboardBatch> _billboardBatches;
    std::vector<UiInstance> _uiQuads;
    std::vector<UiBatch> _uiBatches;
    glm::ivec2 _uiSize{1, 1};
    FrameStats _stats;
};

}  // namespace platform::gl
