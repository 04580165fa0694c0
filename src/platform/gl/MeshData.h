#pragma once
// Procedural meshes on the CPU: positions, normals, texture coordinates and up to two morph
// targets (blend shapes: position and normal offsets at full weight). Triangles wind clockwise
// seen from their front side (the renderer sets glFrontFace(GL_CW), as fits the left-handed
// world with z forward). Sizes are world units.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene3d/BodyShape.h"

namespace platform::gl {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    // Per blend shape: offsets of position and normal at full weight.
    glm::vec3 morphPosition[2] = {glm::vec3(0.0f), glm::vec3(0.0f)};
    glm::vec3 morphNormal[2] = {glm::vec3(0.0f), glm::vec3(0.0f)};
};

inline constexpr int kMaxMorphTargets = 2;

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    bool doubleSided = false;  // drawn without back-face culling (quad, plane)
    // Names of the morph targets by blend-shape index (at most kMaxMorphTargets).
    std::vector<std::string> morphShapes;

    glm::vec3 BoundsMin() const;
    glm::vec3 BoundsMax() const;
};

// Unit box centred on the origin (1 x 1 x 1).
MeshData MakeBox();
// Box of `size` centred on the origin with edges rounded by `radius` (below half the smallest
// side), `segments` steps per rounded edge; used for tiles.
MeshData MakeRoundedBox(float radius = 0.12f, int segments = 2, glm::vec3 size = glm::vec3(1.0f));
// Sphere of radius 0.5 centred on the origin.
MeshData MakeSphere(int rings = 16, int sectors = 24);
// Quad of 1 x 1 in the x-y plane facing -z (towards a camera looking along +z).
MeshData MakeQuad();
// Plane of 1 x 1 in the x-z plane facing +y.
MeshData MakePlane();
// Cylinder of radius 0.5 and height 1 centred on the origin, axis y.
MeshData MakeCylinder(int sectors = 24);
// Cone standing on a disc of radius 0.5 at y = -0.5 with its tip at y = 0.5.
MeshData MakeCone(int sectors = 24);
// Ring in the x-z plane, 1 across at its outer edge, with a round tube of radius `tube` (below 0.5).
MeshData MakeTorus(float tube = 0.1f, int sectors = 24);

// The character: a smooth rounded body standing on the origin (feet at y = 0), `width` across at
// its widest and `height` tall. Blend shape 0 "stretch" makes it taller and narrower; blend shape
// 1 "fat" swells the belly and hips and lowers the head a little, so the body reads visibly
// plumper at full weight.
struct RoundedBodyDef {
    float height = 1.0f;
    float width = 1.0f;
    float fatSwell = bodyshape::kDefaultFatSwell;  // extra radius at the belly at full weight, as a fraction
    int rings = 20;
    int sectors = 28;
};
MeshData MakeRoundedBody(const RoundedBodyDef& def = {});

inline constexpr int kStretchShapeIndex = 0;
inline constexpr int kFatShapeIndex = 1;

// Scales a mesh by `size` per axis (normals follow; an axis of size 0 flattens it).
void ScaleMesh(MeshData& mesh, const glm::vec3& size);

}  // namespace platform::gl
