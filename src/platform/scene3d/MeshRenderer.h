#pragma once
// MeshRenderer: draws a named mesh (see Mesh.h) with its material.
// SkinnedMeshRenderer: the same for a deformable mesh, with a weight per blend shape
// (0 = none, 100 = the full shape; values outside that range extrapolate, as an overshoot).
#include <string>
#include <vector>

#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    explicit MeshRenderer(std::string meshName = "box", MaterialPtr material = nullptr) : _mesh(std::move(meshName)) {
        SetSharedMaterial(std::move(material));
    }
    const std::string& mesh() const { return _mesh; }
    void SetMesh(std::string meshName) { _mesh = std::move(meshName); }

private:
    std::string _mesh;
};

class SkinnedMeshRenderer : public Renderer {
public:
    // Blend-shape slots come from the mesh when it is known (see Mesh::Register), else none.
    explicit SkinnedMeshRenderer(std::string meshName = "roundedBody", MaterialPtr material = nullptr);

    const std::string& mesh() const { return _mesh; }
    // Resizes the weights to the new mesh's blend shapes, keeping those that still exist.
    void SetMesh(std::string meshName);

    int blendShapeCount() const { return static_cast<int>(_weights.size()); }
    // OutOfRangeError for an index outside 0..blendShapeCount()-1.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return _weights; }

private:
    void CheckIndex(int index) const;

    std::string _mesh;
    std::vector<float> _weights;
};

}  // namespace platform
