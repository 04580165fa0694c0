/*
 * Builds the stock shapes as indexed vertex lists. Round bodies sweep a bottom-to-top profile
 * around y, boxes lay a grid on each of their six faces, and the flat shapes, end discs and torus
 * place their vertices directly. The shared helpers append to the mesh and offset their indices by
 * the vertices already there, so a side and its caps can live in one mesh. Winding is settled
 * last: each Make function calls OrientTriangles once its vertices and normals are in place, and
 * only the character body is scaled after that.
 */
#include "platform/gl/MeshData.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/scene3d/BodyShape.h"

namespace platform::gl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Turns every triangle so its geometric normal agrees with its vertex normals, which makes all
// generators below free to emit corners in any order.
void OrientTriangles(MeshData& mesh) {
    // Writing the test as `i + 2 < size()` avoids an unsigned underflow on an empty list and skips
    // an incomplete last group.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // For MakeQuad, corners 0, 1, 2 give a cross product of (0, 0, 1) against three normals of
        // (0, 0, -1); the dot product is -3, so the order becomes 0, 2, 1. Triangles of zero area,
        // as at the poles, give 0 and stay as they are.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

MeshVertex Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    MeshVertex v;
    v.position = position;
    v.normal = normal;
    v.uv = uv;
    return v;
}

// The corners must follow the outline, in either direction, because the quad is split along the
// diagonal a-c.
void AddQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution around y from a profile sampled at rings + 1 points (bottom to top).
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal;  // (radial, y), unit
};

// Every profile in `morphs` is read at the same ring index as `profile`, so it needs at least as
// many points. `profile` itself needs two or more, as the ring count is a divisor.
void AddRevolved(MeshData& mesh, const std::vector<ProfilePoint>& profile, int sectors,
                 const std::vector<const std::vector<ProfilePoint>*>& morphs = {}) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const int rings = static_cast<int>(profile.size()) - 1;
    for (int r = 0; r <= rings; ++r) {
        // Runs to `sectors` inclusive: the last column repeats the first one's position but has u
        // = 1 instead of 0. Sharing one column would squeeze the whole texture backwards into the
        // last sector.
        for (int s = 0; s <= sectors; ++s) {
            float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(sectors);
            glm::vec3 dir(std::cos(angle), 0.0f, std::sin(angle));
            const ProfilePoint& p = profile[static_cast<std::size_t>(r)];
            MeshVertex v;
            v.position = dir * p.radius + glm::vec3(0, p.y, 0);
            v.normal = glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0));
            v.uv = {static_cast<float>(s) / static_cast<float>(sectors),
                    static_cast<float>(r) / static_cast<float>(rings)};
            for (std::size_t k = 0; k < morphs.size() && k < static_cast<std::size_t>(kMaxMorphTargets); ++k) {
                const ProfilePoint& m = (*morphs[k])[static_cast<std::size_t>(r)];
                // Stored as a difference from the base vertex, so that adding it at weight 1 gives
                // the morph's own point.
                v.morphPosition[k] = dir * m.radius + glm::vec3(0, m.y, 0) - v.position;
                v.morphNormal[k] = glm::normalize(dir * m.normal.x + glm::vec3(0, m.normal.y, 0)) - v.normal;
            }
            mesh.vertices.push_back(v);
        }
    }
    // With 24 sectors a row holds 25 vertices, so `i0 + row` is the vertex straight above `i0` on
    // the next ring.
    const auto row = static_cast<std::uint32_t>(sectors + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sectors; ++s) {
            std::uint32_t i0 = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            AddQuad(mesh, i0, i0 + 1, i0 + row + 1, i0 + row);
        }
    }
}

// Samples a parametric profile (radius(θ), y(θ)) for θ from -π/2 to π/2 with normals from its
// derivative.
std::vector<ProfilePoint> SampleProfile(int rings, const std::function<glm::vec2(float)>& shape) {
    std::vector<ProfilePoint> points;
    points.reserve(static_cast<std::size_t>(rings) + 1);
    for (int i = 0; i <= rings; ++i) {
        float theta = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        glm::vec2 p = shape(theta);
        const float h = 1e-3f;
        // A central difference whose two samples are clamped to the ends, so `shape` is not
        // evaluated outside its range; at the first and last point it becomes one-sided.
        glm::vec2 tangent = shape(std::min(theta + h, kPi / 2)) - shape(std::max(theta - h, -kPi / 2));
        // Turns the upward tangent clockwise so that it points away from the axis. On a circle of
        // radius 0.5 at θ = 0 the tangent is about (0, 0.001), which gives the normal (1, 0) after
        // scaling.
        glm::vec2 normal(tangent.y, -tangent.x);
        if (i == 0) normal = {0, -1};
        if (i == rings) normal = {0, 1};
        float length = glm::length(normal);
        // Where the outline stands still there is no tangent to use, so the lower half falls back
        // to straight down and the rest to straight up.
        normal = length > 1e-8f ? normal / length : glm::vec2(0, i * 2 < rings ? -1 : 1);
        points.push_back({std::max(p.x, 0.0f), p.y, normal});
    }
    // Rounding can leave a tiny radius at the poles; exact zeros close the surface there.
    points.front().radius = 0;
    points.back().radius = 0;
    return points;
}

// Faces of a box of `half` extents; `coords[a]` are the grid lines along axis a.
void AddBoxFaces(MeshData& mesh, const std::vector<float> (&coords)[3], glm::vec3 half, float radius) {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The box shrunk by the radius. Every surface point of a rounded box lies exactly `radius`
    // away from it, which the vertex loop below uses to round edges and corners alike.
    const glm::vec3 inner = half - glm::vec3(radius);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 normal = axes[axis] * sign;
            int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            const auto& cu = coords[ua];
            const auto& cv = coords[va];
            const auto nu = static_cast<std::uint32_t>(cu.size()), nv = static_cast<std::uint32_t>(cv.size());
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            for (std::uint32_t j = 0; j < nv; ++j) {
                for (std::uint32_t i = 0; i < nu; ++i) {
                    glm::vec3 p = normal * half[axis] + axes[ua] * cu[i] + axes[va] * cv[j];
                    MeshVertex vert;
                    // Finds the nearest point of the inner box and pushes out from it. With half
                    // 0.5 and radius 0.12, the face corner (0.5, 0.5, 0.5) has its core at 0.38 on
                    // each axis and moves to about 0.449 on each. With radius 0 the core is the
                    // point itself, so the face normal is used and edges stay sharp.
                    glm::vec3 core = glm::clamp(p, -inner, inner);
                    glm::vec3 out = p - core;
                    vert.normal = glm::length(out) > 1e-6f ? glm::normalize(out) : normal;
                    vert.position = radius > 0 ? core + vert.normal * radius : p;
                    // Taken from the flat grid before rounding, so each face spans 0 to 1 by
                    // itself.
                    vert.uv = {cu[i] / (2 * half[ua]) + 0.5f, cv[j] / (2 * half[va]) + 0.5f};
                    mesh.vertices.push_back(vert);
                }
            }
            for (std::uint32_t j = 0; j + 1 < nv; ++j)
                for (std::uint32_t i = 0; i + 1 < nu; ++i) {
                    std::uint32_t i0 = base + j * nu + i;
                    AddQuad(mesh, i0, i0 + 1, i0 + nu + 1, i0 + nu);
                }
        }
    }
}

}  // namespace

// Covers the unmorphed positions only. Starting from the first vertex rather than from zero keeps
// the origin out of the bounds of a mesh that doesn't reach it; an empty mesh gives zero.
glm::vec3 MeshData::BoundsMin() const {
    glm::vec3 m(0.0f);
    if (vertices.empty()) return m;
    m = vertices.front().position;
    for (const auto& v : vertices) m = glm::min(m, v.position);
    return m;
}

glm::vec3 MeshData::BoundsMax() const {
    glm::vec3 m(0.0f);
    if (vertices.empty()) return m;
    m = vertices.front().position;
    for (const auto& v : vertices) m = glm::max(m, v.position);
    return m;
}

MeshData MakeBox() {
    MeshData mesh;
    mesh.name = "box";
    const std::vector<float> coords[3] = {{-0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 0.5f}};
    AddBoxFaces(mesh, coords, glm::vec3(0.5f), 0.0f);
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeRoundedBox(float radius, int segments, glm::vec3 size) {
    size = glm::max(size, glm::vec3(1e-4f));
    const glm::vec3 half = size * 0.5f;
    // Staying under half the smallest side keeps the inner box from turning inside out, which the
    // clamp in AddBoxFaces relies on. A cube of side 1 allows at most 0.49.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}) * 0.98f);
    segments = std::max(segments, 1);
    // Grid lines on each face: the flat middle, then per edge band `segments` steps spaced so the
    // pushed-out points sit at even angles over the face's half (45°) of the rounded edge.
    std::vector<float> coords[3];
    for (int a = 0; a < 3; ++a) {
        // Counts down so the lines come out in ascending order, from the outer edge (tan 45° = 1)
        // to the start of the flat middle. With half 0.5, radius 0.12 and 2 segments they are
        // -0.5, about -0.43 and -0.38; the second loop mirrors them, making six lines per axis.
        for (int k = segments; k >= 0; --k)
            coords[a].push_back(-half[a] + radius -
                                radius * std::tan(kPi / 4 * static_cast<float>(k) / static_cast<float>(segments)));
        for (int k = 0; k <= segments; ++k)
            coords[a].push_back(half[a] - radius +
                                radius * std::tan(kPi / 4 * static_cast<float>(k) / static_cast<float>(segments)));
    }
    MeshData mesh;
    mesh.name = "roundedBox";
    AddBoxFaces(mesh, coords, half, radius);
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeSphere(int rings, int sectors) {
    MeshData mesh;
    mesh.name = "sphere";
    auto profile =
        SampleProfile(std::max(rings, 3), [](float t) { return glm::vec2(0.5f * std::cos(t), 0.5f * std::sin(t)); });
    // On a sphere around the origin the direction to the point is the exact normal, so it replaces
    // the sampled estimate.
    for (auto& p : profile) p.normal = glm::normalize(glm::vec2(p.radius, p.y));
    profile.front().normal = {0, -1};
    profile.back().normal = {0, 1};
    AddRevolved(mesh, profile, std::max(sectors, 3));
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeQuad() {
    MeshData mesh;
    mesh.name = "quad";
    mesh.doubleSided = true;
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) mesh.vertices.push_back(Vertex({c.x, c.y, 0}, {0, 0, -1}, c + 0.5f));
    AddQuad(mesh, 0, 1, 2, 3);
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakePlane() {
    MeshData mesh;
    mesh.name = "plane";
    mesh.doubleSided = true;
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) mesh.vertices.push_back(Vertex({c.x, 0, c.y}, {0, 1, 0}, c + 0.5f));
    AddQuad(mesh, 0, 1, 2, 3);
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeCylinder(int sectors) {
    sectors = std::max(sectors, 3);
    MeshData mesh;
    mesh.name = "cylinder";
    // Two points with the same sideways normal make one ring of straight wall. The caps below add
    // rim vertices of their own, because a shared vertex could hold only one normal and the hard
    // edge would be shaded as round.
    AddRevolved(mesh, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, sectors);
    for (float sign : {-1.0f, 1.0f}) {
        const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back(Vertex({0, 0.5f * sign, 0}, {0, sign, 0}, {0.5f, 0.5f}));
        for (int s = 0; s <= sectors; ++s) {
            float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(sectors);
            glm::vec3 p(0.5f * std::cos(angle), 0.5f * sign, 0.5f * std::sin(angle));
            mesh.vertices.push_back(Vertex(p, {0, sign, 0}, {p.x + 0.5f, p.z + 0.5f}));
        }
        for (int s = 0; s < sectors; ++s) {
            auto i = centre + 1 + static_cast<std::uint32_t>(s);
            mesh.indices.insert(mesh.indices.end(), {centre, i, i + 1});
        }
    }
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeCone(int sectors) {
    sectors = std::max(sectors, 3);
    MeshData mesh;
    mesh.name = "cone";
    // The side's normal leans up by the slope: rise 1 over a radius of 0.5.
    const glm::vec2 side = glm::normalize(glm::vec2(1.0f, 0.5f));
    // The tip is a whole row of vertices in one place, each with the side normal of its own
    // direction, which a single shared vertex could not carry.
    AddRevolved(mesh, {{0.5f, -0.5f, side}, {0.0f, 0.5f, side}}, sectors);
    const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(Vertex({0, -0.5f, 0}, {0, -1, 0}, {0.5f, 0.5f}));
    for (int s = 0; s <= sectors; ++s) {
        float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(sectors);
        glm::vec3 p(0.5f * std::cos(angle), -0.5f, 0.5f * std::sin(angle));
        mesh.vertices.push_back(Vertex(p, {0, -1, 0}, {p.x + 0.5f, p.z + 0.5f}));
    }
    for (int s = 0; s < sectors; ++s) {
        auto i = centre + 1 + static_cast<std::uint32_t>(s);
        mesh.indices.insert(mesh.indices.end(), {centre, i, i + 1});
    }
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeTorus(float tube, int sectors) {
    sectors = std::max(sectors, 3);
    tube = std::clamp(tube, 0.01f, 0.49f);
    // The outer edge stays at 0.5 whatever the tube: a tube of 0.1 puts the centre line at 0.4 and
    // leaves a hole of radius 0.3.
    const float ring = 0.5f - tube;  // radius of the tube's centre line
    const int around = std::max(sectors / 2, 6);
    MeshData mesh;
    mesh.name = "torus";
    for (int i = 0; i <= sectors; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sectors);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        for (int j = 0; j <= around; ++j) {
            const float b = 2 * kPi * static_cast<float>(j) / static_cast<float>(around);
            const glm::vec3 normal = dir * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            mesh.vertices.push_back(Vertex(dir * ring + normal * tube, normal,
                                           {static_cast<float>(i) / static_cast<float>(sectors),
                                            static_cast<float>(j) / static_cast<float>(around)}));
        }
    }
    const auto row = static_cast<std::uint32_t>(around + 1);
    for (int i = 0; i < sectors; ++i)
        for (int j = 0; j < around; ++j) {
            std::uint32_t i0 = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            AddQuad(mesh, i0, i0 + row, i0 + row + 1, i0 + 1);
        }
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeRoundedBody(const RoundedBodyDef& def) {
    // Built at height 1, then scaled to the asked size; the outlines are shared with what sits on
    // the body (platform/scene3d/BodyShape.h).
    auto baseShape = [](float t) { return bodyshape::Base(t); };
    auto stretchShape = [](float t) { return bodyshape::Stretch(t); };
    auto fatShape = [&](float t) { return bodyshape::Fat(t, def.fatSwell); };
    int rings = std::max(def.rings, 4);
    MeshData mesh;
    mesh.name = "roundedBody";
    mesh.morphShapes = {"stretch", "fat"};
    auto base = SampleProfile(rings, baseShape);
    auto stretch = SampleProfile(rings, stretchShape);
    auto fat = SampleProfile(rings, fatShape);
    // All three profiles are sampled with the same ring count, so their points match one to one.
    // The order of the morphs must agree with `morphShapes` and with kStretchShapeIndex and
    // kFatShapeIndex.
    AddRevolved(mesh, base, std::max(def.sectors, 3), {&stretch, &fat});
    OrientTriangles(mesh);
    float widest = 0;
    // Measures the base body only, so `width` holds at zero morph weights. A widest radius of 0.4
    // and a width of 1 give a factor of 1.25, which brings that radius to 0.5.
    for (const auto& v : mesh.vertices) widest = std::max(widest, glm::length(glm::vec2(v.position.x, v.position.z)));
    ScaleMesh(mesh, glm::vec3(def.width / (2 * widest), def.height, def.width / (2 * widest)));
    return mesh;
}

void ScaleMesh(MeshData& mesh, const glm::vec3& size) {
    // Normals scale by the inverse; a flattened axis keeps its normals as they are.
    glm::vec3 inverse(size.x != 0 ? 1 / size.x : 1, size.y != 0 ? 1 / size.y : 1, size.z != 0 ? 1 / size.z : 1);
    for (auto& v : mesh.vertices) {
        glm::vec3 normal = glm::normalize(v.normal * inverse);
        v.position *= size;
        for (int k = 0; k < kMaxMorphTargets; ++k) {
            v.morphPosition[k] *= size;
            // Normals can't be scaled as offsets, so the full morphed normal is rebuilt,
            // transformed and stored again relative to the new base normal. This needs the old
            // `v.normal`, which is why that is overwritten only after the loop.
            glm::vec3 morphed = v.normal + v.morphNormal[k];
            v.morphNormal[k] = glm::length(morphed) > 1e-6f ? glm::normalize(morphed * inverse) - normal : glm::vec3(0);
        }
        v.normal = normal;
    }
    // An odd number of negative factors mirrors the mesh and reverses its winding, while the
    // normals have already followed the mirroring.
    if (size.x * size.y * size.z < 0) OrientTriangles(mesh);
}

}  // namespace platform::gl
