/*
 * Sizes and guards a skinned renderer's blend-shape weights. The count is read from the mesh
 * library only in the constructor and SetMesh, so a mesh registered afterwards adds no slots until
 * SetMesh runs again.
 */
#include "platform/scene3d/MeshRenderer.h"

#include "platform/Errors.h"

namespace platform {

namespace {
int ShapeCountOf(const std::string& meshName) {
    // Get throws for an unknown name, so Exists is asked first.
    return Mesh::Exists(meshName) ? Mesh::Get(meshName).blendShapeCount() : 0;
}
}  // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(std::string meshName, MaterialPtr material) : _mesh(std::move(meshName)) {
    SetSharedMaterial(std::move(material));
    _weights.assign(static_cast<std::size_t>(ShapeCountOf(_mesh)), 0.0f);
}

void SkinnedMeshRenderer::SetMesh(std::string meshName) {
    _mesh = std::move(meshName);
    // Weights carry over by index, not by shape name; going from two shapes to one keeps the first
    // weight.
    _weights.resize(static_cast<std::size_t>(ShapeCountOf(_mesh)), 0.0f);
}

void SkinnedMeshRenderer::CheckIndex(int index) const {
    if (index < 0 || index >= blendShapeCount())
        throw OutOfRangeError("Blend shape index " + std::to_string(index) + " is out of range for mesh \"" + _mesh +
                              "\" with " + std::to_string(blendShapeCount()) + " blend shapes");
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    CheckIndex(index);
    return _weights[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    CheckIndex(index);
    _weights[static_cast<std::size_t>(index)] = weight;
}

}  // namespace platform
