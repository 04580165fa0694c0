/*
 * Holds the name-to-mesh table shared by Get, Exists and Register, filled with the built-in meshes
 * on first use.
 */
#include "platform/scene3d/Mesh.h"

#include <map>

#include "platform/Errors.h"

namespace platform {

namespace {
// Inserting into a std::map does not move its elements, so a reference from Get stays valid while
// other meshes are registered. Registering the same name again changes the mesh behind that
// reference.
std::map<std::string, Mesh>& Library() {
    static std::map<std::string, Mesh> meshes = [] {
        std::map<std::string, Mesh> m;
        auto add = [&](Mesh mesh) { m.emplace(mesh.name, std::move(mesh)); };
        add({"box", MeshKind::Box, {1, 1, 1}, 0.0f, 1, {}});
        add({"roundedBody", MeshKind::RoundedBody, {1, 1, 1}, 0.35f, 24, {"stretch", "fat"}});
        add({"sphere", MeshKind::Sphere, {1, 1, 1}, 0.5f, 24, {}});
        add({"quad", MeshKind::Quad, {1, 1, 0}, 0.0f, 1, {}});
        add({"plane", MeshKind::Plane, {10, 0, 10}, 0.0f, 10, {}});
        add({"cylinder", MeshKind::Cylinder, {1, 2, 1}, 0.5f, 24, {}});
        return m;
    }();
    return meshes;
}
}  // namespace

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i] == shapeName) return static_cast<int>(i);
    return -1;
}

const Mesh& Mesh::Get(const std::string& name) {
    auto it = Library().find(name);
    if (it == Library().end()) throw OutOfRangeError("No mesh named \"" + name + "\"");
    return it->second;
}

bool Mesh::Exists(const std::string& name) { return Library().count(name) != 0; }

void Mesh::Register(Mesh mesh) {
    std::string name = mesh.name;
    // Creates the entry when the name is new and otherwise assigns over it, so built-in meshes can
    // be replaced too.
    Library()[name] = std::move(mesh);
}

}  // namespace platform
