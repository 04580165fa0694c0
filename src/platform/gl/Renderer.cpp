/*
 * Draws lit meshes, billboards, world text and a 2D interface by queueing instances and issuing
 * them as instanced draws when a pass closes. Between BeginView and EndView the draw calls only
 * fill per-mesh opaque lists, a transparent list and a billboard list; EndView then flushes meshes
 * before billboards, so that billboards can be tested against the depth the meshes wrote. BeginUi
 * and EndUi do the same for rectangles and glyph quads, which keep their call order. One pass can
 * be open at a time, and the instance structs must match the attribute locations in the shaders.
 */
#include "platform/gl/Renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Errors.h"
#include "platform/locale/Localization.h"

namespace platform::gl {

// ---------------------------------------------------------------------------------------------
// Shaders (common subset of GLSL 3.30 core and GLSL ES 3.00; the prologue is added at run time)
// ---------------------------------------------------------------------------------------------
namespace {

// Locations 0 to 4, 12 and 13 come from the mesh, and 5 to 11 advance once per instance, so they
// must agree with AddMesh and SetupInstanceAttributes. Both morph targets are offsets added to the
// base vertex: weights (0.5, 0) move it half of the first offset. With an x scale of 2, the normal
// (1, 1, 0) is divided to (0.25, 1, 0) and multiplied back to (0.5, 1, 0), which still stands
// upright on the stretched surface.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aMorphPosition0;
layout(location = 4) in vec3 aMorphNormal0;
layout(location = 12) in vec3 aMorphPosition1;
layout(location = 13) in vec3 aMorphNormal1;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmission;
layout(location = 11) in vec4 iMorphWeights;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
out float vUnlit;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec2 w = iMorphWeights.xy;
    vec4 world = model * vec4(aPosition + aMorphPosition0 * w.x + aMorphPosition1 * w.y, 1.0);
    // Normals under translation-rotation-scale: dividing by the squared axis scale equals the
    // inverse transpose without inverting a matrix per vertex.
    mat3 m = mat3(model);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * ((aNormal + aMorphNormal0 * w.x + aMorphNormal1 * w.y) / max(scale2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vUnlit = iEmission.w;
    gl_Position = uViewProjection * world;
}
)";

// An unlit instance returns early with its colour plus emission. For the rest, a surface facing
// the light gets a wrap of 1.0, one edge-on to it still gets 0.4, and it reaches 0 only when the
// dot product falls to about -0.67. Ambient runs from the ground colour for normals pointing down
// to the sky colour for normals pointing up. The normal is normalized here because interpolation
// and the scaling in the vertex shader change its length.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
in float vUnlit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec2 uSpecularRim;
layout(location = 0) out vec4 fragColor;
void main() {
    if (vUnlit > 0.5) {
        fragColor = vec4(min(vColor.rgb + vEmission, vec3(1.0)), vColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    // Wrapped diffuse keeps the shadow side soft and bright, as suits a clean toy-like look.
    float wrap = clamp(dot(n, uToLight) * 0.6 + 0.4, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToLight + v);
    float spec = pow(max(dot(n, h), 0.0), 32.0) * uSpecularRim.x;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uSpecularRim.y;
    vec3 color = vColor.rgb * (ambient + uLightColor * wrap) + uLightColor * (spec + rim) + vEmission;
    fragColor = vec4(min(color, vec3(1.0)), vColor.a);
}
)";

// Rotation and size apply to the corner first, and iSize.zw is added afterwards, so the glyphs of
// a label can share one centre and differ only in their offset. The camera-facing branch adds the
// offset in view space, after uView, which is what keeps the quad parallel to the screen. Here y
// grows upwards, so the v coordinates are swapped: the upper corners take iUvRect.y and the lower
// ones iUvRect.w.
const char* kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRotation;
layout(location = 2) in vec4 iSize;
layout(location = 3) in vec4 iColor;
layout(location = 4) in vec4 iUvRect;
uniform mat4 uView;
uniform mat4 uProjection;
// 1: the quad lies in the plane of uPlaneRight and uPlaneUp (world) instead of facing the camera.
uniform int uPlanar;
uniform vec3 uPlaneRight;
uniform vec3 uPlaneUp;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 corner = aCorner - 0.5;
    float c = cos(iCenterRotation.w), s = sin(iCenterRotation.w);
    vec2 offset = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * iSize.xy + iSize.zw;
    if (uPlanar == 1) {
        vec3 world = iCenterRotation.xyz + uPlaneRight * offset.x + uPlaneUp * offset.y;
        gl_Position = uProjection * (uView * vec4(world, 1.0));
    } else {
        vec4 center = uView * vec4(iCenterRotation.xyz, 1.0);
        gl_Position = uProjection * (center + vec4(offset, 0.0, 0.0));
    }
    vLocal = corner * 2.0;
    vUv = vec2(mix(iUvRect.x, iUvRect.z, aCorner.x), mix(iUvRect.w, iUvRect.y, aCorner.y));
    vColor = iColor;
}
)";

// Mode 0 is a disc, opaque up to 0.45 of the half width and faded to nothing at 1.0; mode 2
// multiplies by the texture; any other mode leaves the plain colour. DrawParticles and
// AddTextBillboards pass these numbers directly, so they must change together.
const char* kBillboardFragment = R"(
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uMode == 0) {
        color.a *= 1.0 - smoothstep(0.45, 1.0, length(vLocal));
    } else if (uMode == 2) {
        color *= texture(uTexture, vUv);
    }
    if (color.a <= 0.003) discard;
    fragColor = color;
}
)";

// Rectangles arrive in pixels with the origin at the top left, and y is flipped on the way to clip
// space: on a surface 600 high, y = 0 maps to 1 and y = 600 to -1. vLocal is taken before the
// rotation, so rounded corners turn with the quad. vUnit has its y pointing upwards, which the
// fill tests in the fragment shader count on.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iUvRect;
layout(location = 4) in vec4 iShape;
layout(location = 5) in vec4 iExtra;
uniform vec2 uSurfaceSize;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vUnit;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vExtra;
void main() {
    // Turned about the centre by iExtra.w (clockwise on the screen, whose y grows downwards).
    float c = cos(iExtra.w), s = sin(iExtra.w);
    vec2 offset = (aCorner - 0.5) * iRect.zw;
    vec2 pixel = iRect.xy + 0.5 * iRect.zw + vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
    gl_Position = vec4(pixel.x / uSurfaceSize.x * 2.0 - 1.0, 1.0 - pixel.y / uSurfaceSize.y * 2.0, 0.0, 1.0);
    vLocal = (aCorner - 0.5) * iRect.zw;
    vHalf = iRect.zw * 0.5;
    vUnit = vec2(aCorner.x, 1.0 - aCorner.y);
    vUv = mix(iUvRect.xy, iUvRect.zw, aCorner);
    vColor = iColor;
    vShape = iShape;
    vExtra = iExtra;
}
)";

// The corner test measures the distance to a rounded box in pixels and fades over one pixel: for a
// half size of (50, 20) and radius 10, the middle of an edge has d = 0 and alpha 0.5, while the
// sharp corner has d of about 4.1 and vanishes. Fill methods 1 and 2 cut along x and y, and 3
// sweeps an angle. With origin 2 (top) and clockwise set, a point to the right of the centre gets
// a = 0.25, so an amount of 0.25 keeps the top right quarter.
const char* kUiFragment = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec2 vUnit;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vExtra;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
const float PI = 3.14159265;
void main() {
    vec4 color = vColor;
    if (vExtra.y > 0.5) {
        vec4 texel = texture(uTexture, vUv);
        // A silhouette keeps only the texture's shape.
        color *= vExtra.z > 0.5 ? vec4(1.0, 1.0, 1.0, texel.a) : texel;
    }
    float radius = min(vShape.x, min(vHalf.x, vHalf.y));
    if (radius > 0.0) {
        vec2 q = abs(vLocal) - vHalf + vec2(radius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    int method = int(vShape.z + 0.5);
    int origin = int(vShape.w + 0.5);
    float amount = vShape.y;
    if (method != 0 && amount <= 0.0) discard;
    if (method == 1) {
        if ((origin == 1 ? 1.0 - vUnit.x : vUnit.x) > amount) discard;
    } else if (method == 2) {
        if ((origin == 1 ? 1.0 - vUnit.y : vUnit.y) > amount) discard;
    } else if (method == 3) {
        vec2 p = vUnit - 0.5;
        float originAngle = origin == 0 ? -0.5 * PI : (origin == 1 ? 0.0 : (origin == 2 ? 0.5 * PI : PI));
        float a = atan(p.y, p.x) - originAngle;
        if (vExtra.x > 0.5) a = -a;
        a = mod(a, 2.0 * PI) / (2.0 * PI);
        if (a > amount) discard;
    }
    if (color.a <= 0.003) discard;
    fragColor = color;
}
)";

// The sky behind a view: a vertical gradient over the whole viewport, behind everything.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
out float vHeight;
void main() {
    vHeight = aCorner.y;
    gl_Position = vec4(aCorner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The height runs from 0 at the bottom of the viewport to 1 at the top, and smoothstep flattens
// both ends: at a height of 0.25 the mix holds about 0.16 of the top colour.
const char* kSkyFragment = R"(
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = mix(uBottom, uTop, smoothstep(0.0, 1.0, vHeight));
}
)";

// Vertices are interleaved, so each attribute steps over a whole MeshVertex.
constexpr GLsizei kVertexStride = sizeof(MeshVertex);

// GL takes a byte offset into the bound buffer as a pointer.
void* Offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }  // NOLINT(performance-no-int-to-ptr)

}  // namespace

// ---------------------------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------------------------
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // The conjugate equals the inverse only for a unit quaternion, so the rotation must be
    // normalized.
    glm::mat4 rotationInverse = glm::mat4_cast(glm::conjugate(rotation));
    // Moving the camera to the origin comes first and turning second, the reverse of how a camera
    // is placed. With no rotation and a camera at (0, 0, -3), the world origin lands at (0, 0, 3),
    // in front of it, as +z points forward.
    return rotationInverse * glm::translate(glm::mat4(1.0f), -position);
}

glm::mat4 PerspectiveMatrix(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
    // Left-handed with depth from -1 to 1, GL's default clip range. The lower bound on the aspect
    // avoids a division by zero when a window has no width.
    return glm::perspectiveLH_NO(glm::radians(verticalFovDegrees), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

// ---------------------------------------------------------------------------------------------
// Meshes
// ---------------------------------------------------------------------------------------------
struct Renderer::GpuMesh {
    // A copy in main memory, from which MeshInfo answers and FlushLit reads doubleSided.
    MeshData data;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // Needs the GL context to be current. Names still at 0 were not generated and are skipped.
    ~GpuMesh() {
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

// The order matters: AddMesh records _litInstanceBuffer in each vertex array, so that buffer's
// name has to exist before the built-in meshes are added. A current GL context is needed
// throughout.
Renderer::Renderer(GlApi api, const std::string& fontPattern) : _api(api) {
    _lit = std::make_unique<ShaderProgram>(api, "lit", kLitVertex, kLitFragment);
    _billboard = std::make_unique<ShaderProgram>(api, "billboard", kBillboardVertex, kBillboardFragment);
    _ui = std::make_unique<ShaderProgram>(api, "ui", kUiVertex, kUiFragment);
    _sky = std::make_unique<ShaderProgram>(api, "sky", kSkyVertex, kSkyFragment);
    _text = std::make_unique<TextCache>(fontPattern);

    glGenBuffers(1, &_litInstanceBuffer);
    const MeshData builtins[] = {MakeBox(),   MakeRoundedBox(0.12f, 1), MakeSphere(),     MakeQuad(),
                                 MakePlane(), MakeCylinder(),           MakeRoundedBody()};
    // The position in the list above decides the slot in _builtins, so reordering it changes which
    // mesh a slot returns.
    for (std::size_t i = 0; i < std::size(builtins); ++i) _builtins[i] = AddMesh(builtins[i]);

    // The unit quad (corners 0..1) shared by billboards and UI quads, each with its own VAO.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    // Two triangles, six corners, without an index buffer. Every quad draw takes its count of 6
    // vertices from this list.
    glGenBuffers(1, &_quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glGenBuffers(1, &_billboardBuffer);
    glGenBuffers(1, &_uiBuffer);
    for (GLuint* vao : {&_quadVao, &_uiVao}) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        // Billboards carry four vec4 values per instance and UI quads five. Only the enabling and
        // the divisor are set here, since DrawQuadBatch points these attributes at the right data
        // before each draw.
        int instanceAttributes = vao == &_quadVao ? 4 : 5;
        for (int a = 1; a <= instanceAttributes; ++a) {
            glEnableVertexAttribArray(static_cast<GLuint>(a));
            // A divisor of 1 advances the attribute once per quad, while the corner at location 0
            // keeps advancing per vertex.
            glVertexAttribDivisor(static_cast<GLuint>(a), 1);
        }
    }
    glGenVertexArrays(1, &_skyVao);
    glBindVertexArray(_skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);

    // Stands in wherever a batch has no texture. Sampling it gives 1 in each channel, which leaves
    // a colour unchanged when multiplied.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // A filter without mipmaps is required, because only one level exists.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    CheckGlError("Renderer setup");
}

Renderer::~Renderer() {
    // Meshes and the text cache are let go first, while the rest of the renderer is still whole.
    // The context must still be current here.
    _meshes.clear();
    _text.reset();
    GLuint buffers[] = {_litInstanceBuffer, _quadVbo, _billboardBuffer, _uiBuffer};
    glDeleteBuffers(4, buffers);
    GLuint arrays[] = {_quadVao, _uiVao, _skyVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &_whiteTexture);
}

// Uploads the mesh, records its layout in a vertex array and returns its handle. Handles are the
// index plus one, so the first mesh gets 1 and 0 is never valid. An empty mesh is refused before
// any GL object is made.
MeshHandle Renderer::AddMesh(const MeshData& data) {
    if (data.vertices.empty() || data.indices.empty())
        throw InvalidOperationError(fmt::format("mesh '{}' has no triangles", data.name));
    auto mesh = std::make_unique<GpuMesh>();
    mesh->data = data;
    mesh->indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &mesh->vao);
    glBindVertexArray(mesh->vao);
    glGenBuffers(1, &mesh->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh->ibo);
    // The index buffer binding is stored in the bound vertex array, so this must come after
    // glBindVertexArray. FlushLit relies on it by passing a null index pointer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    struct Attribute {
        GLuint location;
        GLint size;
        std::size_t offset;
    };
    // MeshVertex holds two morph targets in a row, hence the offset of one vec3 for the second.
    // Its locations are 12 and 13 because the instance attributes occupy 5 to 11.
    const Attribute attributes[] = {{0, 3, offsetof(MeshVertex, position)},
                                    {1, 3, offsetof(MeshVertex, normal)},
                                    {2, 2, offsetof(MeshVertex, uv)},
                                    {3, 3, offsetof(MeshVertex, morphPosition)},
                                    {4, 3, offsetof(MeshVertex, morphNormal)},
                                    {12, 3, offsetof(MeshVertex, morphPosition) + sizeof(glm::vec3)},
                                    {13, 3, offsetof(MeshVertex, morphNormal) + sizeof(glm::vec3)}};
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        // The pointer captures the buffer bound now, so the vertex buffer must still be bound;
        // SetupInstanceAttributes binds another one only afterwards.
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, kVertexStride, Offset(a.offset));
    }
    SetupInstanceAttributes(mesh->vao, _litInstanceBuffer);
    glBindVertexArray(0);
    _meshes.push_back(std::move(mesh));
    // Keeps one opaque list per mesh, which DrawMesh indexes with handle minus one. Instances
    // already queued for other meshes survive the resize.
    _opaque.resize(_meshes.size());
    return static_cast<MeshHandle>(_meshes.size());
}

// Maps LitInstance onto locations 5 to 11 as seven vec4 values: four matrix columns, colour,
// emission with the unlit flag, and morph weights. For i = 4 that is location 9 at byte 64, the
// colour. All meshes share one instance buffer, and the pointers stay valid when Upload refills it
// because the buffer name does not change.
void Renderer::SetupInstanceAttributes(GLuint vao, GLuint buffer) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(LitInstance));
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(5 + i);
        glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, stride, Offset(i * sizeof(glm::vec4)));
        glVertexAttribDivisor(5 + i, 1);
    }
}

// The reference stays good when more meshes are added, since each GpuMesh has its own allocation
// and only the pointers in _meshes move.
const MeshData& Renderer::MeshInfo(MeshHandle mesh) const {
    if (mesh <= 0 || static_cast<std::size_t>(mesh) > _meshes.size())
        throw OutOfRangeError(fmt::format("mesh handle {} is unknown", mesh));
    return _meshes[static_cast<std::size_t>(mesh) - 1]->data;
}

// Leaves the buffer bound to GL_ARRAY_BUFFER, which DrawQuadBatch needs when it sets its attribute
// pointers.
void Renderer::Upload(GLuint buffer, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphaning: a fresh store each time, so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// ---------------------------------------------------------------------------------------------
// Frames and the 3D pass
// ---------------------------------------------------------------------------------------------
void Renderer::BeginFrame() { _stats = {}; }

void Renderer::EndFrame() { _text->EndFrame(); }

void Renderer::BeginView(const ViewDef& view) {
    // Both kinds of pass share framebuffer, blend and depth state, so they cannot be nested.
    if (_inView || _inUi) throw InvalidOperationError("BeginView while another pass is open");
    _inView = true;
    _view = view;
    GLuint fbo = view.target ? view.target->drawFramebuffer() : 0;
    // A target's own size overrides surfaceSize, which only counts when drawing to the window.
    glm::ivec2 size = view.target ? glm::ivec2(view.target->width(), view.target->height()) : view.surfaceSize;
    glm::ivec4 vp = view.viewport;
    // A viewport with no width or height means the whole surface. The result is written back to
    // _view, so the stored view holds the rectangle really used.
    if (vp.z <= 0 || vp.w <= 0) vp = {0, 0, size.x, size.y};
    _view.viewport = vp;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vp.x, vp.y, vp.z, vp.w);
    GLbitfield clear = 0;
    if (view.clearColor) {
        clear |= GL_COLOR_BUFFER_BIT;
        glClearColor(view.clearColorValue.x, view.clearColorValue.y, view.clearColorValue.z, view.clearColorValue.w);
    }
    if (view.clearDepth) {
        clear |= GL_DEPTH_BUFFER_BIT;
        // glClear obeys the depth mask, so depth would stay as it was if writing had been left
        // off.
        glDepthMask(GL_TRUE);
    }
    if (clear) {
        // glClear ignores the viewport. The scissor confines it to this view, so several views can
        // share a framebuffer without wiping each other.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.z, vp.w);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(clear);
        glDisable(GL_SCISSOR_TEST);
    }
    // The gradient takes the clear colour as its top and is skipped when colour is not cleared, as
    // it would paint over a picture that should be kept.
    if (view.clearColor && view.skyGradient) {
        _sky->Use();
        glUniform4fv(_sky->Uniform("uTop"), 1, &view.clearColorValue[0]);
        glUniform4fv(_sky->Uniform("uBottom"), 1, &view.clearColorBottom[0]);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // The quad is wound counter-clockwise on the screen, while FlushLit makes clockwise the
        // front, so culling left on from an earlier view would remove it.
        glDisable(GL_CULL_FACE);
        // Nothing is written to depth, so whatever the view draws next lands in front of the sky.
        glDepthMask(GL_FALSE);
        glBindVertexArray(_skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        ++_stats.drawCalls;
        _stats.triangles += 2;
    }
}

// Nothing is drawn yet: the instance waits for EndView. An alpha below 0.999 sends it to the
// transparent list, and the rest go to the opaque list of their mesh.
void Renderer::DrawMesh(MeshHandle mesh, const glm::mat4& model, const SurfaceDef& surface, glm::vec2 morphWeights) {
    if (!_inView) throw InvalidOperationError("DrawMesh outside BeginView/EndView");
    if (mesh <= 0 || static_cast<std::size_t>(mesh) > _meshes.size())
        throw OutOfRangeError(fmt::format("mesh handle {} is unknown", mesh));
    // The field order is the one the lit vertex shader reads; the fourth emission component is the
    // unlit flag.
    LitInstance instance{model, surface.color, glm::vec4(surface.emission, surface.unlit ? 1.0f : 0.0f),
                         glm::vec4(morphWeights, 0, 0)};
    if (surface.color.w < 0.999f) {
        glm::vec3 centre(model[3]);
        // The squared distance sorts in the same order as the distance and saves a square root. It
        // is measured to the model's origin, so large overlapping transparent meshes are ordered
        // by that point alone.
        float depth = glm::dot(centre - _view.cameraPosition, centre - _view.cameraPosition);
        _transparent.push_back({depth, mesh, instance});
    } else {
        _opaque[static_cast<std::size_t>(mesh) - 1].push_back(instance);
    }
}

// Extends the last batch when blend, mode, texture and plane all match, and opens a new one
// otherwise. Batches are never merged across others, so the call order is kept: three alpha discs
// followed by two additive ones give batches starting at 0 with 3 and at 3 with 2. The plane is
// copied, so the pointer may refer to a local variable.
void Renderer::AddBillboard(const BillboardInstance& instance, BlendMode blend, int mode, GLuint texture,
                            const PlaneAxes* plane) {
    const bool planar = plane != nullptr;
    const PlaneAxes axes = planar ? *plane : PlaneAxes{};
    if (_billboardBatches.empty() || _billboardBatches.back().blend != blend || _billboardBatches.back().mode != mode ||
        _billboardBatches.back().texture != texture || _billboardBatches.back().planar != planar ||
        (planar && (_billboardBatches.back().plane.right != axes.right || _billboardBatches.back().plane.up != axes.up)))
        _billboardBatches.push_back({blend, mode, texture, _billboards.size(), 0, planar, axes});
    _billboards.push_back(instance);
    ++_billboardBatches.back().count;
}

void Renderer::DrawParticles(const ParticleInstance* particles, std::size_t count, BlendMode blend,
                             BillboardShape shape) {
    if (!_inView) throw InvalidOperationError("DrawParticles outside BeginView/EndView");
    // A null pointer is accepted as long as count is 0.
    if (count && !particles) throw ArgumentNullError("particles");
    // These are the uMode values of the billboard fragment shader. Neither samples a texture, so 0
    // is passed for it below.
    int mode = shape == BillboardShape::SoftDisc ? 0 : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const ParticleInstance& p = particles[i];
        // One size serves both axes, and the rotation in radians travels in the fourth component
        // of the centre.
        AddBillboard({glm::vec4(p.position, p.rotation), glm::vec4(p.size, p.size, 0, 0), p.color, glm::vec4(0, 0, 1, 1)},
                     blend, mode, 0);
    }
}

void Renderer::DrawWorldText(const std::string& utf8, const glm::vec3& position, float height, const glm::vec4& color,
                             const glm::vec4& outline) {
    if (!_inView) throw InvalidOperationError("DrawWorldText outside BeginView/EndView");
    AddTextBillboards(utf8, position, height, color, outline, nullptr);
}

void Renderer::DrawPlanarText(const std::string& utf8, const glm::vec3& position, const glm::vec3& right,
                              const glm::vec3& up, float height, const glm::vec4& color, const glm::vec4& outline) {
    if (!_inView) throw InvalidOperationError("DrawPlanarText outside BeginView/EndView");
    // Unit axes keep `height` in world units whatever the length of the vectors passed in. Neither
    // may be zero, as normalizing would divide by zero.
    const PlaneAxes plane{glm::normalize(right), glm::normalize(up)};
    AddTextBillboards(utf8, position, height, color, outline, &plane);
}

// Lays a single line out in raster pixels and scales it to the world: with a line height of 60
// pixels and a height of 0.5, one pixel becomes about 0.0083 units. A null plane makes the label
// face the camera.
void Renderer::AddTextBillboards(const std::string& utf8, const glm::vec3& position, float height, const glm::vec4& color,
                                 const glm::vec4& outline, const PlaneAxes* plane) {
    constexpr int kLabelPixels = 48;  // raster size; the label is scaled to `height` in the world
    // Reordering comes before decoding, so the loop below can simply run from left to right.
    std::vector<std::uint32_t> codepoints = TextCache::Decode(platform::ToVisualOrder(utf8));
    const float scale = height / static_cast<float>(std::max(_text->LineHeight(kLabelPixels), 1));
    float pen = -0.5f * static_cast<float>(_text->LineWidth(codepoints, kLabelPixels));
    std::uint32_t previous = 0;
    for (std::uint32_t c : codepoints) {
        // Kerning belongs to a pair, so the first character gets none; 0 marks that there is no
        // previous one.
        if (previous) pen += static_cast<float>(_text->Kerning(previous, c, kLabelPixels));
        previous = c;
        const Glyph& g = _text->GetGlyph(c, kLabelPixels);
        // A glyph without a picture adds no quad but still moves the pen by its advance.
        if (g.valid) {
            // Offsets in the camera plane, from the label's centre to the glyph cell's centre.
            glm::vec2 offset((pen + 0.5f * static_cast<float>(g.width)) * scale, 0.0f);
            glm::vec2 size(static_cast<float>(g.width) * scale, static_cast<float>(g.height) * scale);
            if (outline.w > 0) {
                // The outline is four copies of the glyph, shifted by 4.5% of the height to each
                // side. They are queued before the glyph itself because later quads paint over
                // earlier ones.
                const float d = height * 0.045f;
                for (glm::vec2 shift : {glm::vec2(-d, 0), glm::vec2(d, 0), glm::vec2(0, -d), glm::vec2(0, d)})
                    AddBillboard({glm::vec4(position, 0), glm::vec4(size, offset + shift),
                                  glm::vec4(glm::vec3(outline), outline.w * color.w), g.uvRect},
                                 BlendMode::Alpha, 2, _text->AtlasTexture(), plane);
            }
            AddBillboard({glm::vec4(position, 0), glm::vec4(size, offset), color, g.uvRect}, BlendMode::Alpha, 2,
                         _text->AtlasTexture(), plane);
        }
        pen += static_cast<float>(g.advance);
    }
}

// Draws all queued meshes, opaque ones first so that their depth hides the transparent ones behind
// them. The lists are emptied on the way, which leaves them ready for the next view.
void Renderer::FlushLit() {
    _lit->Use();
    glm::mat4 viewProjection = _view.projection * _view.view;
    glUniformMatrix4fv(_lit->Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    // The light's direction is the way the light travels, and the shader wants the way back to it.
    // It must not be a zero vector.
    glm::vec3 toLight = -glm::normalize(_view.light.direction);
    glm::vec3 lightColor = _view.light.color * _view.light.intensity;
    glUniform3fv(_lit->Uniform("uToLight"), 1, &toLight[0]);
    glUniform3fv(_lit->Uniform("uLightColor"), 1, &lightColor[0]);
    glUniform3fv(_lit->Uniform("uAmbientSky"), 1, &_view.light.ambientSky[0]);
    glUniform3fv(_lit->Uniform("uAmbientGround"), 1, &_view.light.ambientGround[0]);
    glUniform3fv(_lit->Uniform("uCameraPosition"), 1, &_view.cameraPosition[0]);
    glUniform2f(_lit->Uniform("uSpecularRim"), _view.light.specular, _view.light.rim);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Triangles must run clockwise when seen from their front. A model matrix that mirrors a mesh
    // reverses this, and the mesh then shows its back faces unless it is double-sided.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    auto draw = [&](MeshHandle handle, const LitInstance* instances, std::size_t count) {
        const GpuMesh& mesh = *_meshes[static_cast<std::size_t>(handle) - 1];
        if (mesh.data.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // Each draw refills the shared instance buffer that all mesh vertex arrays point to, so
        // the upload has to come right before its own draw.
        Upload(_litInstanceBuffer, instances, count * sizeof(LitInstance));
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++_stats.drawCalls;
        _stats.instances += static_cast<int>(count);
        // A mesh with 36 indices drawn 10 times counts as 120 triangles.
        _stats.triangles += static_cast<long long>(mesh.indexCount / 3) * static_cast<long long>(count);
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (std::size_t i = 0; i < _opaque.size(); ++i) {
        if (_opaque[i].empty()) continue;
        draw(static_cast<MeshHandle>(i + 1), _opaque[i].data(), _opaque[i].size());
        // Clearing keeps the capacity, so a scene of steady size stops allocating after its first
        // views.
        _opaque[i].clear();
    }

    if (!_transparent.empty()) {
        // Farthest first, as blending needs what lies behind to be there already. A stable sort
        // leaves items at equal distance in the order they were submitted, which avoids flicker
        // between views.
        std::stable_sort(_transparent.begin(), _transparent.end(),
                         [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up properly in an off-screen target: 0.5
        // drawn over an alpha of 0 stores 0.5, where the colour factors would store 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against opaque ones but do not write depth, so
        // they cannot cut holes into each other.
        glDepthMask(GL_FALSE);
        // Runs of the same mesh keep the back-to-front order and still share a draw call.
        for (std::size_t i = 0; i < _transparent.size();) {
            std::size_t j = i;
            _scratch.clear();
            while (j < _transparent.size() && _transparent[j].mesh == _transparent[i].mesh)
                _scratch.push_back(_transparent[j++].instance);
            // For sorted meshes A, A, B, A this makes three draws, since joining the last A with
            // the first two would break the order.
            draw(_transparent[i].mesh, _scratch.data(), _scratch.size());
            i = j;
        }
        _transparent.clear();
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

// Runs after FlushLit and tests against its depth without writing any. Batches are drawn in the
// order they were queued and are not sorted by distance, so callers choose what overlaps what.
void Renderer::FlushBillboards() {
    if (_billboards.empty()) return;
    _billboard->Use();
    glUniformMatrix4fv(_billboard->Uniform("uView"), 1, GL_FALSE, &_view.view[0][0]);
    glUniformMatrix4fv(_billboard->Uniform("uProjection"), 1, GL_FALSE, &_view.projection[0][0]);
    glUniform1i(_billboard->Uniform("uTexture"), 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Billboards have no back: a planar label can be seen from either side, and the quad's winding
    // is not the one the meshes use.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // All batches go up in one upload, and each then draws its own range of the buffer.
    Upload(_billboardBuffer, _billboards.data(), _billboards.size() * sizeof(BillboardInstance));
    glBindVertexArray(_quadVao);
    const auto stride = static_cast<GLsizei>(sizeof(BillboardInstance));
    for (const BillboardBatch& batch : _billboardBatches) {
        // Additive blending leaves the destination alpha as it was, so glowing particles do not
        // make an off-screen picture more opaque.
        if (batch.blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(_billboard->Uniform("uMode"), batch.mode);
        glUniform1i(_billboard->Uniform("uPlanar"), batch.planar ? 1 : 0);
        glUniform3fv(_billboard->Uniform("uPlaneRight"), 1, &batch.plane.right[0]);
        glUniform3fv(_billboard->Uniform("uPlaneUp"), 1, &batch.plane.up[0]);
        // Camera-facing labels stay readable in front of walls and effects; planar ones are
        // painted on their surface and hidden by what stands in front of it.
        if (batch.mode == 2 && !batch.planar)
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);
        DrawQuadBatch(batch.texture, batch.first, batch.count, stride, 4);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    _billboards.clear();
    _billboardBatches.clear();
}

// The caller must have bound the vertex array and, through Upload, the instance buffer, because
// the pointers set here go into the one and refer to the other. vec4Attributes has to match the
// number enabled in the constructor.
void Renderer::DrawQuadBatch(GLuint texture, std::size_t first, std::size_t count, GLsizei stride,
                             GLuint vec4Attributes) {
    // The shaders' uTexture is set to unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : _whiteTexture);
    // No base-instance draws in GL 3.3 / GLES 3.0: point the attributes at the batch instead.
    for (GLuint a = 0; a < vec4Attributes; ++a)
        glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(first * static_cast<std::size_t>(stride) + a * sizeof(glm::vec4)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
    ++_stats.drawCalls;
    _stats.instances += static_cast<int>(count);
    _stats.triangles += 2 * static_cast<long long>(count);
}

void Renderer::EndView() {
    if (!_inView) throw InvalidOperationError("EndView without BeginView");
    FlushLit();
    FlushBillboards();
    glDisable(GL_BLEND);
    _inView = false;
}

// ---------------------------------------------------------------------------------------------
// The UI pass
// ---------------------------------------------------------------------------------------------
void Renderer::BeginUi(int width, int height, RenderTarget* target) {
    if (_inView || _inUi) throw InvalidOperationError("BeginUi while another pass is open");
    _inUi = true;
    // At least one pixel each way, as the vertex shader divides by this size.
    _uiSize = {std::max(width, 1), std::max(height, 1)};
    // Nothing is cleared, so the interface is laid over whatever the framebuffer already holds.
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->drawFramebuffer() : 0);
    glViewport(0, 0, _uiSize.x, _uiSize.y);
}

void Renderer::AddUiQuad(const UiInstance& quad, GLuint texture, const glm::vec4& clip) {
    bool textured = quad.extra.y > 0.5f;
    // A new batch starts only when the clip changes or a second texture turns up. Untextured quads
    // fit anywhere because the shader skips sampling for them, so a panel, its glyphs and another
    // panel with the same clip go out in one draw.
    if (_uiBatches.empty() || _uiBatches.back().clip != clip ||
        (textured && _uiBatches.back().texture != 0 && _uiBatches.back().texture != texture))
        _uiBatches.push_back({0, clip, _uiQuads.size(), 0});
    // A batch opened by plain quads still has texture 0 and takes over the texture of the first
    // quad that brings one.
    if (textured) _uiBatches.back().texture = texture;
    _uiQuads.push_back(quad);
    ++_uiBatches.back().count;
}

void Renderer::DrawRect(const RectDef& r) {
    if (!_inUi) throw InvalidOperationError("DrawRect outside BeginUi/EndUi");
    // Empty or fully transparent rectangles are dropped before they can split a batch.
    if (r.rect.z <= 0 || r.rect.w <= 0 || r.color.w <= 0) return;
    if (r.fill != FillMethod::None && r.fillAmount <= 0) return;
    // Enums and flags travel as floats. The fragment shader rounds the fill method and origin and
    // compares them with fixed numbers, so renumbering either enum changes the shape drawn.
    UiInstance quad{
        r.rect, r.color, r.uvRect,
        glm::vec4(r.cornerRadius, std::clamp(r.fillAmount, 0.0f, 1.0f), static_cast<float>(r.fill),
                  static_cast<float>(r.fillOrigin)),
        glm::vec4(r.fillClockwise ? 1.0f : 0.0f, r.texture ? 1.0f : 0.0f, r.silhouette ? 1.0f : 0.0f, r.rotation)};
    // A negative width means no clipping. All such clips become one value, so that quads without
    // clipping compare equal and share a batch.
    AddUiQuad(quad, r.texture, r.clip.z < 0 ? glm::vec4(0, 0, -1, -1) : r.clip);
}

// Places text in def.rect, line by line and glyph by glyph, each glyph going through DrawRect. The
// rectangle only positions the lines: long ones are not wrapped, and only def.clip cuts them off.
void Renderer::DrawText(const TextDef& def) {
    if (!_inUi) throw InvalidOperationError("DrawText outside BeginUi/EndUi");
    if (def.alpha <= 0) return;
    // Glyphs are rasterized at whole sizes, so 13.6 becomes 14, and sizes that round to 0 become
    // 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(def.fontSize)));
    // Split the runs into lines of coloured segments.
    struct Segment {
        std::string text;
        glm::vec4 color;
    };
    // There is always at least one line. Runs continue on the last one until a line break opens
    // another, so "a\nb" followed by "c" gives "a" and "bc", the second made of two segments.
    std::vector<std::vector<Segment>> lines(1);
    for (const TextRun& run : def.runs) {
        std::size_t start = 0;
        while (true) {
            std::size_t end = run.text.find('\n', start);
            std::string piece = run.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Empty pieces are not stored, but the line they belong to still exists and takes up
            // its height.
            if (!piece.empty()) lines.back().push_back({std::move(piece), run.color});
            if (end == std::string::npos) break;
            lines.emplace_back();
            start = end + 1;
        }
    }
    const float lineHeight = static_cast<float>(_text->LineHeight(pixelSize));
    const float total = lineHeight * static_cast<float>(lines.size());
    float y = def.rect.y;
    // Two lines of 20 in a rectangle 100 high start 30 below its top. Text taller than the
    // rectangle gets a negative shift and sticks out equally at both ends.
    if (def.verticalAlign == TextVerticalAlign::Middle) y += (def.rect.w - total) * 0.5f;
    if (def.verticalAlign == TextVerticalAlign::Bottom) y += def.rect.w - total;
    for (auto& line : lines) {
        std::string logical;
        for (const Segment& s : line) logical += s.text;
        // A right-to-left line shows its segments from right to left, each in visual order.
        if (platform::IsRightToLeft(logical)) std::reverse(line.begin(), line.end());
        std::vector<std::vector<std::uint32_t>> glyphs;
        float width = 0;
        for (const Segment& s : line) {
            glyphs.push_back(TextCache::Decode(platform::ToVisualOrder(s.text)));
            // The full width has to be known before the first glyph is placed, hence a separate
            // loop. The decoded characters are kept for the drawing loop below.
            width += static_cast<float>(_text->LineWidth(glyphs.back(), pixelSize));
        }
        float x = def.rect.x;
        if (def.align == TextAlign::Center) x += (def.rect.z - width) * 0.5f;
        if (def.align == TextAlign::Right) x += def.rect.z - width;
        // A start on a whole pixel keeps glyphs sharp, as their texels then line up with the
        // screen.
        x = std::round(x);
        for (std::size_t i = 0; i < line.size(); ++i) {
            glm::vec4 color = line[i].color;
            color.w *= def.alpha;
            // Kerning restarts with each segment, matching the widths, which were also measured
            // per segment.
            std::uint32_t previous = 0;
            for (std::uint32_t c : glyphs[i]) {
                if (previous) x += static_cast<float>(_text->Kerning(previous, c, pixelSize));
                previous = c;
                const Glyph& g = _text->GetGlyph(c, pixelSize);
                if (g.valid) {
                    RectDef quad;
                    // Only the drawn position is rounded; y itself keeps its fraction, so rounding
                    // does not add up over many lines.
                    quad.rect = {x, std::round(y), static_cast<float>(g.width), static_cast<float>(g.height)};
                    quad.color = color;
                    quad.texture = _text->AtlasTexture();
                    quad.uvRect = g.uvRect;
                    quad.clip = def.clip;
                    DrawRect(quad);
                }
                x += static_cast<float>(g.advance);
            }
        }
        y += lineHeight;
    }
}

// Draws the queued quads in call order without a depth test, so later ones cover earlier ones.
void Renderer::FlushUi() {
    if (_uiQuads.empty()) return;
    _ui->Use();
    glUniform2f(_ui->Uniform("uSurfaceSize"), static_cast<float>(_uiSize.x), static_cast<float>(_uiSize.y));
    glUniform1i(_ui->Uniform("uTexture"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Upload(_uiBuffer, _uiQuads.data(), _uiQuads.size() * sizeof(UiInstance));
    glBindVertexArray(_uiVao);
    const auto stride = static_cast<GLsizei>(sizeof(UiInstance));
    for (const UiBatch& batch : _uiBatches) {
        // The marker for no clipping that DrawRect sets.
        if (batch.clip.z < 0) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glEnable(GL_SCISSOR_TEST);
            // Clip rectangles count y from the top and glScissor from the bottom: on a surface 600
            // high, a clip at y = 100 with height 50 starts at 450. Negative sizes would be a GL
            // error and are raised to 0, which hides the batch.
            glScissor(static_cast<GLint>(batch.clip.x),
                      static_cast<GLint>(static_cast<float>(_uiSize.y) - batch.clip.y - batch.clip.w),
                      static_cast<GLsizei>(std::max(batch.clip.z, 0.0f)),
                      static_cast<GLsizei>(std::max(batch.clip.w, 0.0f)));
        }
        DrawQuadBatch(batch.texture, batch.first, batch.count, stride, 5);
    }
    glBindVertexArray(0);
    // A scissor left on would also cut later clears and framebuffer copies.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    _uiQuads.clear();
    _uiBatches.clear();
}

void Renderer::EndUi() {
    if (!_inUi) throw InvalidOperationError("EndUi without BeginUi");
    FlushUi();
    _inUi = false;
}

// Stretches the picture over the window, framebuffer 0, and leaves that bound. The lower bound of
// 1 covers a window with no size, such as a minimized one.
void Renderer::PresentToScreen(RenderTarget& source, glm::ivec2 windowSize) {
    source.BlitTo(0, 0, 0, std::max(windowSize.x, 1), std::max(windowSize.y, 1));
}

// Runs a tiny view and a tiny interface pass through the normal calls, so no other pass may be
// open. It overwrites up to 8 by 8 pixels at the bottom left of the target or window and adds to
// the frame's statistics.
void Renderer::WarmUp(RenderTarget* target, glm::ivec2 surfaceSize) {
    constexpr int kPixels = 8;  // the corner drawn into
    const glm::ivec2 size = target ? glm::ivec2(target->width(), target->height()) : surfaceSize;
    const int w = std::clamp(size.x, 1, kPixels), h = std::clamp(size.y, 1, kPixels);

    ViewDef view;
    view.target = target;
    view.surfaceSize = surfaceSize;
    view.viewport = {0, 0, w, h};
    view.skyGradient = true;
    view.cameraPosition = {0.0f, 0.0f, -3.0f};
    // The camera stands 3 units back, looking along +z, so objects at the origin lie between the
    // near plane at 0.1 and the far plane at 10.
    view.view = ViewMatrix(view.cameraPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    view.projection = PerspectiveMatrix(60.0f, 1.0f, 0.1f, 10.0f);
    BeginView(view);
    DrawMesh(Builtin(BuiltinMesh::RoundedBody), glm::mat4(1.0f), SurfaceDef{}, glm::vec2(0.5f));
    // An alpha of 0.5 takes the sorted, blended path in FlushLit.
    DrawMesh(Builtin(BuiltinMesh::Sphere), glm::mat4(1.0f), SurfaceDef{glm::vec4(1.0f, 1.0f, 1.0f, 0.5f)});
    const ParticleInstance particle{};
    // The two particle calls differ in both shape and blend mode, and the text after them adds the
    // textured mode, so all three billboard modes are drawn.
    DrawParticles(&particle, 1, BlendMode::Alpha, BillboardShape::SoftDisc);
    DrawParticles(&particle, 1, BlendMode::Additive, BillboardShape::Square);
    DrawWorldText("0", glm::vec3(0.0f), 0.5f, glm::vec4(1.0f));
    EndView();

    BeginUi(size.x, size.y, target);
    RectDef rect;
    // The interface counts y from the top, so on a surface 600 high the rectangle starts at 592,
    // which is the same bottom left corner the view used.
    rect.rect = {0.0f, static_cast<float>(size.y - h), static_cast<float>(w), static_cast<float>(h)};
    rect.cornerRadius = 2.0f;
    DrawRect(rect);
    TextDef text;
    text.runs = {{"0", glm::vec4(1.0f)}};
    text.rect = rect.rect;
    text.fontSize = static_cast<float>(h);
    DrawText(text);
    EndUi();
}

}  // namespace platform::gl
