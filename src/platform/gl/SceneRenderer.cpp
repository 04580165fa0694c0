/*
 * Gathers the drawable components of the loaded scenes once per frame and feeds them to a
 * Renderer, as a 3D pass per active camera and then a UI pass on top. Render drives this: Collect
 * fills lists that all cameras share, DrawCamera filters them by layer, and DrawCanvases comes
 * last. Uploaded meshes are cached by name and render targets by texture id, both made on first
 * use. A camera drawing into a texture marks that target as drawn, and sprites cut from the
 * texture show in the UI pass only once that mark is set.
 */
#include "platform/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/locale/Localization.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/RenderTexture.h"
#include "platform/scene3d/ShaderPrograms.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTraversal.h"

namespace platform::gl {

namespace {

constexpr float kWorldLabelUnitsPerFontUnit = 0.01f;
// A clean, bright sky behind everything for cameras that clear to the "skybox": a deeper blue at
// the top of the screen fading to a pale one below.
constexpr glm::vec4 kSkyColor{0.56f, 0.80f, 0.98f, 1.0f};
// The two gradient ends are for cameras that clear to the skybox; the flat kSkyColor is for frames
// in which no camera draws.
constexpr glm::vec4 kSkyTop{0.44f, 0.71f, 0.97f, 1.0f};
constexpr glm::vec4 kSkyBottom{0.80f, 0.92f, 1.0f, 1.0f};

glm::vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Without a material the result is SurfaceDef's default, lit opaque white. A material that lacks a
// colour or emission property gets white or no emission for it, so the rest of its settings still
// apply.
SurfaceDef SurfaceOf(const Material* material) {
    SurfaceDef surface;
    if (!material) return surface;
    glm::vec4 color = material->HasProperty(Material::kColor) ? Vec(material->color()) : glm::vec4(1.0f);
    glm::vec3 emission(0.0f);
    if (material->HasProperty(Material::kEmissionColor))
        emission = glm::vec3(Vec(material->GetColor(Material::kEmissionColor)));
    const std::string& shader = material->shader();
    // The shader's name decides whether alpha counts. A colour with alpha 0.5 keeps it under a
    // name containing "Transparent" or "Fade" (case matters) and becomes 1.0 under any other name.
    if (shader.find("Transparent") == std::string::npos && shader.find("Fade") == std::string::npos) color.w = 1.0f;
    surface.unlit = shader.find("Unlit") != std::string::npos;
    surface.color = color;
    surface.emission = emission;
    return surface;
}

}  // namespace

// Picks a generator by kind, brings its shape to `mesh.size`, then applies the offset and name
// shared by all kinds. The result is plain CPU data; MeshFor uploads it.
MeshData BuildMeshData(const Mesh& mesh) {
    MeshData data;
    // Three is the fewest sides that enclose an area, so a zero or negative count still gives a
    // solid shape.
    const int segments = std::max(mesh.segments, 3);
    switch (mesh.kind) {
        case MeshKind::Box:
            // Tiles are many: one step per rounded edge keeps them cheap, smooth normals keep them soft.
            data = mesh.cornerRadius > 0 ? MakeRoundedBox(mesh.cornerRadius, 1, mesh.size) : MakeBox();
            // Only the sharp box is scaled here. MakeRoundedBox has already been given the size,
            // so scaling its result would apply the size twice and stretch the corner radius.
            if (mesh.cornerRadius <= 0) ScaleMesh(data, mesh.size);
            break;
        case MeshKind::RoundedBody: {
            RoundedBodyDef def;
            // The body has a single width, so the larger of x and z wins: a size of (2, 3, 1)
            // gives width 2 and height 3.
            def.width = std::max(mesh.size.x, mesh.size.z);
            def.height = mesh.size.y;
            def.sectors = std::max(segments, 12);
            // Integer arithmetic with a floor: 16 segments give 16 sectors and 12 rings, while 8
            // segments give 12 sectors and, since 8 * 3 / 4 is only 6, 10 rings.
            def.rings = std::max(segments * 3 / 4, 10);
            data = MakeRoundedBody(def);
            break;
        }
        case MeshKind::Sphere:
            // Two thirds of the segments with a floor of 8: 24 segments give 16, and 9 give 8
            // instead of 6.
            data = MakeSphere(std::max(segments * 2 / 3, 8), segments);
            ScaleMesh(data, mesh.size);
            break;
        case MeshKind::Quad:
            data = MakeQuad();
            ScaleMesh(data, {mesh.size.x, mesh.size.y, 1});
            break;
        case MeshKind::Plane:
            data = MakePlane();
            ScaleMesh(data, {mesh.size.x, 1, mesh.size.z});
            break;
        case MeshKind::Cylinder:
            data = MakeCylinder(segments);
            ScaleMesh(data, mesh.size);
            break;
        case MeshKind::Cone:
            data = MakeCone(segments);
            ScaleMesh(data, mesh.size);
            break;
        case MeshKind::Torus:
            // A torus has no corners, so `cornerRadius` serves as its shape parameter here. It
            // goes in before the scaling and is therefore scaled along with the rest.
            data = MakeTorus(mesh.cornerRadius, segments);
            ScaleMesh(data, mesh.size);
            break;
    }
    // The offset follows the scaling, so `centre` is in the mesh's final units and is not
    // multiplied by `size`.
    if (mesh.centre != glm::vec3(0.0f))
        for (auto& vertex : data.vertices) vertex.position += mesh.centre;
    data.name = mesh.name;
    return data;
}

// What the scene walk gathers a component as, decided once per dynamic type.
enum class DrawnKind : std::uint8_t { None, Mesh, Skinned, Particles, Text };

// Working storage kept between frames so that the lists keep their capacity. The component
// pointers are raw and belong to the scene: Collect replaces them on each Render, and they must
// not be used beyond it. `kinds` is the one member meant to carry its contents from frame to
// frame.
struct SceneRenderer::Collected {
    // Keyed by type_info address: a type seen under two addresses only gets two entries.
    std::unordered_map<const std::type_info*, DrawnKind> kinds;
    std::vector<GameObject*> stack;
    std::vector<MeshRenderer*> meshes;
    std::vector<SkinnedMeshRenderer*> skinned;
    std::vector<ParticleSystem*> particles;
    std::vector<ui::Text*> labels;
    std::vector<ParticleInstance> scratch;
    std::vector<ui::detail::TraversedCanvas> canvases;
    std::vector<ui::detail::TraversedGraphic> graphics;
};

// Installs two global hooks, the text measurer and the shader warm-up set. Their lambdas hold a
// raw TextCache pointer and `this`, so the renderer passed in must outlive this object and the
// destructor has to take the hooks out.
SceneRenderer::SceneRenderer(Renderer& renderer) : _renderer(renderer), _collected(std::make_unique<Collected>()) {
    TextCache* text = &_renderer.text();
    ui::Text::SetMeasurer([text](std::string_view value, float fontSize, const std::string&, ui::FontStyle) {
        // The font is measured at whole pixel sizes and the result scaled back. Size 14.4 is
        // measured at 14 and multiplied by 14.4 / 14; size 0.3 is measured at 1, never 0, and
        // multiplied by 0.3.
        const int pixels = std::max(1, static_cast<int>(std::lround(fontSize)));
        float width = 0;
        int lines = 0;
        std::size_t start = 0;
        std::string all(value);
        // Takes one line per round and runs at least once, so an empty string still has the height
        // of one line and "a\n" that of two. The width is that of the widest line. Reordering is
        // done per line, because visual order is only meaningful within a line.
        while (true) {
            std::size_t end = all.find('\n', start);
            std::string line =
                platform::ToVisualOrder(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
            // Through the font, not the glyph atlas: auto-sized labels try many sizes, and
            // rasterising each would fill the atlas with glyphs that are never drawn.
            width = std::max(width, static_cast<float>(text->Measure(line, pixels).first));
            ++lines;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // Measured at the font size in pixels, which is canvas units at that size.
        float scale = fontSize / static_cast<float>(pixels);
        return glm::vec2(width * scale, static_cast<float>(text->LineHeight(pixels) * lines) * scale);
    });
    auto programs = std::make_shared<ShaderProgramSet>();
    programs->programs = Renderer::kProgramCount;
    programs->statesPerTarget = Renderer::kWarmUpStates;
    // The screen size is read when the warm-up runs, not when it is installed, so a resize in
    // between is respected.
    programs->warmUp = [this](const std::vector<int>& sampleCounts) {
        WarmUpPrograms({Camera::screenWidth(), Camera::screenHeight()}, sampleCounts);
    };
    _programs = programs;
    ShaderPrograms::Install(_programs);
}

SceneRenderer::~SceneRenderer() {
    // Uninstalls the set only if it is still this object's own, so one installed later by another
    // owner stays in place.
    if (ShaderPrograms::Installed() == _programs) ShaderPrograms::Install(nullptr);
    ui::Text::SetMeasurer(nullptr);
}

// Draws the programs once for the screen and once for each sample count, using a tiny temporary
// target for each count. Like Renderer::WarmUp, it must not run while a pass is open.
void SceneRenderer::WarmUpPrograms(glm::ivec2 screenSize, const std::vector<int>& sampleCounts) {
    constexpr int kTargetPixels = 8;
    _renderer.WarmUp(nullptr, screenSize);
    for (int samples : sampleCounts) {
        RenderTarget target({kTargetPixels, kTargetPixels, samples, true, true});
        _renderer.WarmUp(&target, {kTargetPixels, kTargetPixels});
        // Resolved and stretched to the screen, as a downsampled scene is presented.
        target.BlitTo(0, 0, 0, kTargetPixels * 2, kTargetPixels * 2);
    }
    // The driver builds what it was handed before this returns, not during the first real frame.
    glFinish();
}

// Finds the GL target behind a texture or creates it. The entry refers to its owner weakly, so
// caching does not keep the texture alive; Render erases the entry once the owner is gone. A new
// entry has a target but no picture yet.
SceneRenderer::TargetEntry& SceneRenderer::EntryFor(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) throw ArgumentNullError("texture");
    auto it = _targets.find(texture->id());
    if (it != _targets.end()) return it->second;
    // The description is read only when the target is made. Any non-zero depth bit count asks for
    // a depth buffer, and any filter other than Point means linear filtering.
    const RenderTextureDesc& desc = texture->desc();
    RenderTargetDef def;
    def.width = desc.width;
    def.height = desc.height;
    def.samples = desc.msaaSamples;
    def.depth = desc.depthBits > 0;
    def.linearFilter = desc.filterMode != FilterMode::Point;
    TargetEntry entry;
    entry.owner = texture;
    entry.target = std::make_unique<RenderTarget>(def);
    return _targets.emplace(texture->id(), std::move(entry)).first->second;
}

// The reference lasts only as long as the entry's current target: DrawCamera replaces a released
// target, and Render erases entries whose texture has expired.
RenderTarget& SceneRenderer::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
    return *EntryFor(texture).target;
}

// Only looks, never creates: null and a texture that was never requested both give false. The mark
// is set after a camera's pass ends and cleared while a released target is being rebuilt.
bool SceneRenderer::HasDrawn(const std::shared_ptr<RenderTexture>& texture) const {
    auto it = texture ? _targets.find(texture->id()) : _targets.end();
    return it != _targets.end() && it->second.drawn;
}

// Uploads a mesh the first time its name is drawn and returns the same handle while the signature
// matches. Registering the name again with, say, another size changes the signature and causes a
// new upload.
MeshHandle SceneRenderer::MeshFor(const std::string& name) {
    const Mesh& mesh = Mesh::Get(name);
    const MeshSignature signature{static_cast<int>(mesh.kind), mesh.size, mesh.cornerRadius, mesh.segments,
                                  mesh.blendShapes.size()};
    auto it = _meshes.find(name);
    if (it != _meshes.end() && it->second.signature == signature) return it->second.handle;
    // A re-registered mesh gets new geometry; the old upload stays with the renderer (rare).
    MeshHandle handle = _renderer.AddMesh(BuildMeshData(mesh));
    // Overwrites the old signature too; otherwise the comparison above would fail on each draw and
    // upload the mesh again.
    _meshes[name] = {handle, signature};
    return handle;
}

// Walks the scenes depth first with an explicit stack and sorts enabled components into the shared
// lists. The lists are emptied before the engine check, so without an engine nothing from the
// previous frame remains to be drawn.
void SceneRenderer::Collect() {
    Collected& c = *_collected;
    c.meshes.clear();
    c.skinned.clear();
    c.particles.clear();
    c.labels.clear();
    if (!Engine::HasCurrent()) return;
    std::vector<GameObject*>& stack = c.stack;
    stack.clear();
    // Most components draw nothing; a failed dynamic_cast chain for each of them every frame was
    // the bulk of the walk.
    auto kindOf = [&c](Component* raw) {
        // typeid on the dereferenced pointer gives the object's dynamic type, so the cast chain
        // below runs once per concrete class and later objects of that class cost one lookup.
        const std::type_info* type = &typeid(*raw);
        auto it = c.kinds.find(type);
        if (it != c.kinds.end()) return it->second;
        DrawnKind kind = DrawnKind::None;
        if (dynamic_cast<MeshRenderer*>(raw))
            kind = DrawnKind::Mesh;
        else if (dynamic_cast<SkinnedMeshRenderer*>(raw))
            kind = DrawnKind::Skinned;
        else if (dynamic_cast<ParticleSystem*>(raw))
            kind = DrawnKind::Particles;
        else if (dynamic_cast<ui::Text*>(raw))
            kind = DrawnKind::Text;
        c.kinds.emplace(type, kind);
        return kind;
    };
    for (Scene* scene : Engine::Current().scenes().LoadedScenes()) {
        // Pushed last to first, because the stack returns the latest entry first: roots A, B, C
        // are visited as A, B, C. The order matters for particles and labels, which are drawn as
        // submitted.
        for (std::size_t i = scene->rootCount(); i-- > 0;) stack.push_back(scene->Root(i));
        while (!stack.empty()) {
            GameObject* object = stack.back();
            stack.pop_back();
            // Skipping the object here also skips its whole subtree, since its children are pushed
            // only at the end of the loop body.
            if (!object->activeSelf() || object->IsDestroyRequested()) continue;
            for (const auto& component : object->Components()) {
                Component* raw = component.get();
                if (!raw->isActiveAndEnabled()) continue;
                // static_cast is enough, because kindOf has already proved the matching
                // dynamic_cast for this very dynamic type.
                switch (kindOf(raw)) {
                    case DrawnKind::None: break;
                    case DrawnKind::Mesh: c.meshes.push_back(static_cast<MeshRenderer*>(raw)); break;
                    case DrawnKind::Skinned: c.skinned.push_back(static_cast<SkinnedMeshRenderer*>(raw)); break;
                    case DrawnKind::Particles: c.particles.push_back(static_cast<ParticleSystem*>(raw)); break;
                    case DrawnKind::Text:
                        // Text under a canvas is left to DrawCanvases; collecting it here too
                        // would draw it twice.
                        if (auto* t = static_cast<ui::Text*>(raw); !t->canvas()) c.labels.push_back(t);
                        break;
                }
            }
            for (std::size_t k = object->ChildCount(); k-- > 0;) stack.push_back(object->Child(k));
        }
    }
}

// Draws a whole frame: expired targets are dropped, components collected, cameras drawn in the
// order Camera lists them, and canvases laid over the result. A given `screen` replaces
// framebuffer 0, and its size overrides `screenSize`.
void SceneRenderer::Render(glm::ivec2 screenSize, RenderTarget* screen) {
    ++_frame;
    for (auto it = _targets.begin(); it != _targets.end();)
        it = it->second.owner.expired() ? _targets.erase(it) : std::next(it);
    _renderer.BeginFrame();
    Collect();
    if (screen) screenSize = {screen->width(), screen->height()};
    // Weak handles: a pre-render handler may disable or destroy cameras.
    std::vector<Weak<Camera>> cameras;
    for (Camera* camera : Camera::allCameras()) cameras.emplace_back(camera);
    bool drewAny = false;
    for (auto& weak : cameras) {
        Camera* camera = weak.Get();
        // Checked at each camera's turn rather than when the list is made, since an earlier
        // camera's handler may have changed this one.
        if (!camera || !camera->isActiveAndEnabled()) continue;
        DrawCamera(*camera, screenSize, screen);
        drewAny = true;
    }
    if (!drewAny) {
        // Nothing looks at the scene: show the sky rather than stale pixels.
        ViewDef view;
        view.target = screen;
        view.surfaceSize = screenSize;
        view.clearColorValue = kSkyColor;
        _renderer.BeginView(view);
        _renderer.EndView();
    }
    DrawCanvases(screenSize, screen);
    _renderer.EndFrame();
}

// Runs one camera: handler, optional blit to the screen, 3D pass, then bookkeeping for a texture
// target. Settings are read after the handler, so its changes count in this frame, and the camera
// is checked again in case it switched itself off.
void SceneRenderer::DrawCamera(Camera& camera, glm::ivec2 screenSize, RenderTarget* screen) {
    camera.NotifyPreRender();
    if (!camera.isActiveAndEnabled()) return;
    GLuint screenFbo = screen ? screen->drawFramebuffer() : 0;
    // The blit precedes this camera's own pass, so a camera that clears only depth or nothing
    // draws over the copied picture. It goes to the screen even if the camera itself draws into a
    // texture.
    if (const RenderTexturePtr& blit = camera.blitToScreen())
        TargetFor(blit).BlitTo(screenFbo, 0, 0, screenSize.x, screenSize.y);

    ViewDef view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.cameraPosition = camera.transform()->position();
    TargetEntry* drawnInto = nullptr;
    if (const RenderTexturePtr& texture = camera.targetTexture()) {
        drawnInto = &EntryFor(texture);
        // A picture that dropped its draw buffers is drawn again from scratch.
        if (drawnInto->target->released()) {
            // The new target is built from the old one's def before the assignment destroys the
            // old one. `drawn` stays false until this pass has ended, so no sprite takes an empty
            // target for a picture.
            drawnInto->target = std::make_unique<RenderTarget>(drawnInto->target->def());
            drawnInto->drawn = false;
        }
    }
    view.target = drawnInto ? drawnInto->target.get() : screen;
    view.surfaceSize = screenSize;
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox:
            view.clearColorValue = kSkyTop;
            view.clearColorBottom = kSkyBottom;
            view.skyGradient = true;
            break;
        case CameraClearFlags::SolidColor:
            view.clearColorValue = Vec(camera.backgroundColor());
            // A picture drawn into a texture may keep a clear background; the screen is opaque.
            if (!camera.targetTexture()) view.clearColorValue.w = 1.0f;
            break;
        // Keeps the colours already there but resets depth, so this camera's meshes cover what
        // earlier cameras drew instead of being hidden by it.
        case CameraClearFlags::Depth: view.clearColor = false; break;
        case CameraClearFlags::Nothing:
            view.clearColor = false;
            view.clearDepth = false;
            break;
    }
    // The first directional light in the list is the one used. If there is none, LightDef's
    // default direction, colour and intensity stand.
    for (Light* light : Light::allLights()) {
        if (light->type() != LightType::Directional) continue;
        view.light.direction = light->transform()->forward();
        view.light.color = glm::vec3(Vec(light->color()));
        // An intensity of 1 becomes 0.65, the same strength as LightDef's default.
        view.light.intensity = light->intensity() * 0.65f;
        break;
    }
    // Ambient always replaces LightDef's values. One setting is split so that faces turned up are
    // lighter than those turned down: 0.5 gives 0.575 for the sky and 0.4 for the ground.
    glm::vec3 ambient = glm::vec3(Vec(RenderSettings::ambientLight)) * RenderSettings::ambientIntensity;
    view.light.ambientSky = ambient * 1.15f;
    view.light.ambientGround = ambient * 0.8f;

    _renderer.BeginView(view);
    Collected& c = *_collected;
    // An empty mask skips the objects but not the pass, so the target is still cleared.
    if (camera.cullingMask() != 0) {
        for (MeshRenderer* m : c.meshes) {
            if (!camera.DrawsLayer(m->gameObject()->layer()) || !Mesh::Exists(m->mesh())) continue;
            _renderer.DrawMesh(MeshFor(m->mesh()), m->transform()->localToWorldMatrix(),
                               SurfaceOf(m->sharedMaterial().get()));
        }
        for (SkinnedMeshRenderer* s : c.skinned) {
            if (!camera.DrawsLayer(s->gameObject()->layer()) || !Mesh::Exists(s->mesh())) continue;
            glm::vec2 weights(0.0f);
            const auto& w = s->blendShapeWeights();
            // Weights run from 0 to 100 here and 0 to 1 in DrawMesh, which takes two: 75 becomes
            // 0.75, absent weights stay 0 and further ones are ignored. Nothing is clamped, so 150
            // becomes 1.5 and extrapolates.
            for (std::size_t i = 0; i < w.size() && i < 2; ++i) weights[static_cast<int>(i)] = w[i] / 100.0f;
            _renderer.DrawMesh(MeshFor(s->mesh()), s->transform()->localToWorldMatrix(),
                               SurfaceOf(s->sharedMaterial().get()), weights);
        }
        for (ParticleSystem* p : c.particles) {
            if (!camera.DrawsLayer(p->gameObject()->layer()) || p->particles().empty()) continue;
            c.scratch.clear();
            for (const Particle& particle : p->particles())
                c.scratch.push_back(
                    {p->WorldPosition(particle), particle.size, Vec(particle.color), glm::radians(particle.rotation)});
            const std::string& effect = p->effect();
            // The effect's name picks the look: "eat" gives additive soft discs, "confetti" or an
            // empty name alpha-blended squares, and an unlisted name alpha-blended soft discs.
            BlendMode blend = effect == "finishLights" || effect == "eat" ? BlendMode::Additive : BlendMode::Alpha;
            BillboardShape shape =
                effect == "confetti" || effect.empty() ? BillboardShape::Square : BillboardShape::SoftDisc;
            _renderer.DrawParticles(c.scratch.data(), c.scratch.size(), blend, shape);
        }
        for (ui::Text* label : c.labels) {
            if (!camera.DrawsLayer(label->gameObject()->layer())) continue;
            glm::vec4 color = label->drawnColor();
            if (color.w <= 0) continue;
            Transform* t = label->transform();
            // Font size 36 at a world scale of 2 gives 0.72 units. The test below takes a label as
            // lying flat when its forward axis is within about 45 degrees of straight down.
            const float height = label->effectiveFontSize() * kWorldLabelUnitsPerFontUnit * t->lossyScale().y;
            // A label lying flat, facing up, is painted on the ground (a tile's marking).
            if (t->forward().y < -0.7f)
                _renderer.DrawPlanarText(label->plainText(), t->position(), t->right(), t->up(), height, color);
            else
                _renderer.DrawWorldText(label->plainText(), t->position(), height, color);
        }
    }
    _renderer.EndView();
    if (drawnInto) {
        drawnInto->drawn = true;
        // New contents need a resolve before they can be sampled. With keepDrawBuffers that waits
        // for the first sprite that uses them; otherwise the draw buffers are released at once,
        // the picture counts as resolved, and the camera's next pass rebuilds the target.
        drawnInto->resolved = false;
        if (!camera.targetTexture()->desc().keepDrawBuffers) {
            drawnInto->target->ReleaseDrawBuffers();
            drawnInto->resolved = true;
        }
    }
}

// Draws the graphics in the order TraverseCanvases lists them, which is also their stacking order,
// as the UI pass keeps submission order.
void SceneRenderer::DrawCanvases(glm::ivec2 screenSize, RenderTarget* screen) {
    Collected& c = *_collected;
    ui::detail::TraverseCanvases(c.canvases, c.graphics);
    if (c.graphics.empty()) return;
    _renderer.BeginUi(screenSize.x, screenSize.y, screen);
    // Needed to flip y: on a surface 1080 pixels high, a rectangle at y 100 and 50 high has its
    // top edge at 1080 - 100 - 50 = 930.
    const float height = static_cast<float>(screenSize.y);
    // Screen rectangles have their origin at the bottom-left; the UI pass at the top-left.
    auto topLeft = [height](const ui::Rect& r) { return glm::vec4(r.x, height - r.y - r.height, r.width, r.height); };
    for (const ui::detail::TraversedGraphic& g : c.graphics) {
        ui::Graphic* graphic = g.graphic;
        ui::RectTransform* rt = graphic ? graphic->rectTransform() : nullptr;
        if (!rt) continue;
        glm::vec4 rect = topLeft(rt->screenRect());
        glm::vec4 clip = g.clipped ? topLeft(g.clip) : glm::vec4(0, 0, -1, -1);
        glm::vec4 color = graphic->drawnColor();
        // Converts lengths given in canvas units, such as corner radius and font size, to pixels.
        // Rectangles come from screenRect and are not scaled again.
        const float scale = g.canvas ? g.canvas->scaleFactor() : 1.0f;
        if (auto* image = dynamic_cast<ui::Image*>(graphic)) {
            RectDef r;
            if (!image->sprite().empty())
                if (const SpriteRegion* sprite = TextureSprites::Find(image->sprite().name)) {
                    // Looks the target up instead of calling EntryFor, so an undrawn texture does
                    // not gain an empty target. Such an image is left out of this frame and its
                    // name announced; an image whose sprite is not found at all is drawn as a
                    // plain coloured rectangle.
                    auto entry = _targets.find(sprite->texture->id());
                    if (entry == _targets.end() || !entry->second.drawn) {
                        TextureSprites::Wanted().Fire(image->sprite().name);  // not drawn yet
                        continue;
                    }
                    // Done at most once per drawn picture, however many images share the texture.
                    if (!entry->second.resolved) {
                        entry->second.target->Resolve();
                        entry->second.resolved = true;
                    }
                    r.texture = entry->second.target->texture();
                    r.silhouette = image->silhouette();
                    // Texture rows run bottom-up, the UI pass's top-down.
                    r.uvRect = {sprite->uvRect.x, sprite->uvRect.w, sprite->uvRect.z, sprite->uvRect.y};
                }
            r.rect = rect;
            // A turned image draws its own rectangle turned, not the box around its corners.
            const auto corners = rt->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
            const glm::vec2 across(corners[3] - corners[0]);
            // The tolerance keeps rounding noise from turning an upright image: an edge 200 pixels
            // wide must rise by more than about 0.2 pixels to count as turned.
            if (std::abs(across.y) > 1e-3f * std::abs(across.x) + 1e-6f) {
                const glm::vec2 up(corners[1] - corners[0]);
                const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5f;
                const glm::vec2 size(glm::length(across), glm::length(up));
                // The unturned rectangle around the same centre, since RectDef turns about its
                // centre. A centre of (300, 200) and size 100 x 40 on a 1080-high surface give x
                // 250 and y 860.
                r.rect = glm::vec4(centre.x - size.x / 2, height - centre.y - size.y / 2, size.x, size.y);
                // atan2 measures counter-clockwise with y up, while RectDef counts clockwise,
                // hence the minus sign.
                r.rotation = -std::atan2(across.y, across.x);
            }
            r.color = color;
            r.clip = clip;
            r.cornerRadius = image->cornerRadius() * scale;
            // For other image types `fill` stays None, so the whole rectangle is drawn.
            if (image->type() == ui::ImageType::Filled) {
                r.fillAmount = image->fillAmount();
                switch (image->fillMethod()) {
                    case ui::FillMethod::Horizontal:
                        r.fill = FillMethod::Horizontal;
                        r.fillOrigin = image->fillOrigin();
                        break;
                    case ui::FillMethod::Vertical:
                        r.fill = FillMethod::Vertical;
                        r.fillOrigin = image->fillOrigin();
                        break;
                    case ui::FillMethod::Radial360:
                        r.fill = FillMethod::Radial360;
                        r.fillOrigin = image->fillOrigin() == 1 ? 0 : 2;  // from the bottom, else the top
                        break;
                }
            }
            _renderer.DrawRect(r);
        } else if (auto* text = dynamic_cast<ui::Text*>(graphic)) {
            TextDef t;
            t.rect = rect;
            t.clip = clip;
            t.fontSize = text->effectiveFontSize() * scale;
            for (const ui::TextRun& run : text->runs()) {
                glm::vec4 runColor = color;
                // A run's own colour replaces the graphic's, but the alphas multiply, so coloured
                // runs fade with their label: 0.5 and 0.5 give 0.25.
                if (run.color) runColor = glm::vec4(glm::vec3(*run.color), run.color->w * color.w);
                t.runs.push_back({run.text, runColor});
            }
            // The alignment value counts through a grid of three columns, row by row from the top
            // left. The remainder gives the column and the quotient the row: 5 is column 2, row 1,
            // so right and middle.
            const int anchor = static_cast<int>(text->alignment());
            t.align = anchor % 3 == 0 ? TextAlign::Left : (anchor % 3 == 1 ? TextAlign::Center : TextAlign::Right);
            t.verticalAlign = anchor / 3 == 0 ? TextVerticalAlign::Top
                                              : (anchor / 3 == 1 ? TextVerticalAlign::Middle : TextVerticalAlign::Bottom);
            _renderer.DrawText(t);
        }
    }
    _renderer.EndUi();
}

}  // namespace platform::gl
