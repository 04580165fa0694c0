#pragma once
// Meshes as procedural descriptors: the renderer builds the geometry from the kind and its
// dimensions, so no mesh files are needed. Built-in names:
//   "box"          unit cube (1 x 1 x 1), centred
//   "roundedBody"  the character's body: a capsule-like blob of height 1 and width 1 standing on
//                  y = 0; blend shape 0 "stretch" (taller, narrower), 1 "fat" (wider, lower)
//   "sphere"       diameter 1, centred
//   "quad"         1 x 1 in the x-y plane, facing -z (towards a default camera)
//   "plane"        10 x 10 in the x-z plane, facing +y
//   "cylinder"     diameter 1, height 2, centred
// Kinds without a built-in name: Cone (a disc of diameter 1 at the bottom, the tip at the top,
// height 1, centred) and Torus (a ring 1 across at its outer edge, in the x-z plane; cornerRadius
// is the tube's radius).
// Further meshes can be registered by name.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

enum class MeshKind { Box, RoundedBody, Sphere, Quad, Plane, Cylinder, Cone, Torus };

struct Mesh {
    std::string name;
    MeshKind kind = MeshKind::Box;
    glm::vec3 size{1.0f};                  // extent along x, y, z in local units
    float cornerRadius = 0.0f;             // rounding of box-like kinds, local units
    int segments = 16;                     // tessellation around curved surfaces
    std::vector<std::string> blendShapes;  // by index; weights 0..100 scale each shape's offsets
    glm::vec3 centre{0.0f};                // where the geometry's centre lies, local units (built-ins: origin)

    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    // -1 when there is none of that name.
    int GetBlendShapeIndex(const std::string& shapeName) const;

    // A built-in or registered mesh; OutOfRangeError naming `name` when there is none.
    static const Mesh& Get(const std::string& name);
    static bool Exists(const std::string& name);
    // Adds or replaces a named mesh.
    static void Register(Mesh mesh);
};

}  // namespace platform
