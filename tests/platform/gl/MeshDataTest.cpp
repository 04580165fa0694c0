/*
 * Checks the procedural meshes as plain vertex and index data; no test here makes a GL context. A
 * table of makers with their expected bounds feeds one parameterised test of the rules common to
 * the listed meshes: whole triangles, indices in range, unit normals and outward winding. The
 * plain tests after it cover what is special to one mesh: the rounding of a box, the blend shapes
 * of the body, a registered centre, and the agreement between the body and the profile function
 * used to place things on it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/gl/MeshData.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/scene3d/Mesh.h"

using namespace platform::gl;

namespace {
struct MeshCase {
    const char* name;
    // A function and not a finished mesh, so the mesh is built inside the test that checks it.
    std::function<MeshData()> make;
    glm::vec3 min, max;
    bool closedConvex;  // every triangle faces away from the centre of its bounds
};

float Tolerance() { return 1e-3f; }
}  // namespace

// The instantiation below prefixes this suite with "Kinds/", which keeps it apart from the plain
// tests that use the same suite name without the fixture.
class ProceduralMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(ProceduralMeshTest, HasValidTrianglesUnitNormalsOutwardWindingAndExpectedBounds) {
    const MeshCase& c = GetParam();
    MeshData mesh = c.make();
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // A fatal check, because the winding loop below uses the indices to reach into the vertices
    // without testing them again.
    for (auto i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    for (const auto& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, Tolerance()) << c.name;

    glm::vec3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], c.min[a], 0.01f) << c.name << " axis " << a;
        EXPECT_NEAR(hi[a], c.max[a], 0.01f) << c.name << " axis " << a;
    }
    // Clockwise seen from the front: in right-handed arithmetic the face normal points outwards.
    glm::vec3 centre = (lo + hi) * 0.5f;
    int inward = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]].position;
        const auto& b = mesh.vertices[mesh.indices[i + 1]].position;
        const auto& d = mesh.vertices[mesh.indices[i + 2]].position;
        glm::vec3 face = glm::cross(b - a, d - a);
        // The cross product's length is twice the triangle's area; near zero it has no usable
        // direction.
        if (glm::length(face) < 1e-7f) continue;  // pole slivers
        // In a closed convex mesh the way from the centre of the bounds to the triangle's middle
        // points outwards. An open flat mesh has its centre in its own plane, so that vector would
        // be at right angles to the face; the stored normal of the first corner is used there.
        glm::vec3 outward = c.closedConvex ? (a + b + d) / 3.0f - centre : mesh.vertices[mesh.indices[i]].normal;
        if (glm::dot(face, outward) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << c.name;
}

// The bounds are half the size on either side of the centre: wideBox is 2 by 0.5 by 1, so it
// reaches 1, 0.25 and 0.5. The body is the exception, standing on y = 0 and reaching y = 1. The
// last argument turns the case's name into the test's name, so names must be unique and valid in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProceduralMeshTest,
    ::testing::Values(MeshCase{"box", [] { return MakeBox(); }, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      MeshCase{"roundedBox", [] { return MakeRoundedBox(0.15f, 3); }, glm::vec3(-0.5f), glm::vec3(0.5f),
                               true},
                      MeshCase{"sphere", [] { return MakeSphere(); }, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      MeshCase{"cylinder", [] { return MakeCylinder(); }, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      MeshCase{"quad", [] { return MakeQuad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
                      MeshCase{"plane", [] { return MakePlane(); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, false},
                      MeshCase{"body", [] { return MakeRoundedBody(); }, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, true},
                      MeshCase{"wideBox",
                               [] {
                                   return MakeRoundedBox(0.1f, 2, {2, 0.5f, 1});
                               },
                               {-1, -0.25f, -0.5f},
                               {1, 0.25f, 0.5f},
                               true},
                      MeshCase{"scaledPlane",
                               [] {
                                   MeshData m = MakePlane();
                                   ScaleMesh(m, {10, 0, 10});
                                   return m;
                               },
                               {-5, 0, -5},
                               {5, 0, 5},
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralMeshTest, RoundedBoxCornersAreRoundedButFacesStayFlat) {
    MeshData mesh = MakeRoundedBox(0.2f, 2);
    // Half the unit box less the radius gives the inner box: 0.5 - 0.2 = 0.3.
    for (const auto& v : mesh.vertices) {
        // Every vertex lies on the rounded surface: at `radius` from the inner box.
        glm::vec3 core = glm::clamp(v.position, glm::vec3(-0.3f), glm::vec3(0.3f));
        // The middle of a face at (0.5, 0, 0) clamps to (0.3, 0, 0), which is 0.2 away. A sharp
        // corner at (0.5, 0.5, 0.5) would be about 0.35 away and fail.
        EXPECT_NEAR(glm::length(v.position - core), 0.2f, 1e-4f);
    }
    // No vertex sits on a sharp corner.
    for (const auto& v : mesh.vertices) EXPECT_LT(glm::length(v.position), 0.5f * std::sqrt(3.0f) - 0.05f);
}

TEST(ProceduralMeshTest, BlendShapesSwellOrStretchTheBodyAndKeepItsFeetOnTheGround) {
    MeshData body = MakeRoundedBody();
    // The order counts, since each vertex keeps its offsets in an array indexed by shape.
    ASSERT_EQ(body.morphShapes, (std::vector<std::string>{"stretch", "fat"}));
    struct Shape {
        int index;
        // Widths are ratios to the body without any shape; heights are absolute, measured from the
        // ground.
        float minWidthRatio, maxWidthRatio, minHeight, maxHeight;
    };
    for (const Shape& shape :
         {Shape{kFatShapeIndex, 1.3f, 2.0f, 0.9f, 0.99f}, Shape{kStretchShapeIndex, 0.7f, 0.95f, 1.2f, 1.4f}}) {
        float baseWidth = 0, width = 0, lowest = 1, highest = 0;
        for (const auto& v : body.vertices) {
            // Morph positions are offsets from the base vertex, so adding one in full gives the
            // shape at weight 1.
            glm::vec3 p = v.position + v.morphPosition[shape.index];
            // Distance from the vertical axis, so this is a radius; the ratio is the same as for
            // full widths.
            baseWidth = std::max(baseWidth, glm::length(glm::vec2(v.position.x, v.position.z)));
            width = std::max(width, glm::length(glm::vec2(p.x, p.z)));
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
            ASSERT_NEAR(glm::length(v.normal + v.morphNormal[shape.index]), 1.0f,
                        1e-3f);  // the shape's normals are unit too
        }
        EXPECT_GT(width, baseWidth * shape.minWidthRatio) << shape.index;
        EXPECT_LT(width, baseWidth * shape.maxWidthRatio) << shape.index;
        EXPECT_NEAR(lowest, 0.0f, 1e-4f) << shape.index;
        EXPECT_GT(highest, shape.minHeight) << shape.index;
        EXPECT_LT(highest, shape.maxHeight) << shape.index;
    }
}

TEST(ProceduralMeshTest, ARegisteredCentreMovesTheGeometryAndNotItsSize) {
    // The box is 1.4 high with its centre raised by 0.2, so y runs from 0.2 - 0.7 = -0.5 to 0.2 +
    // 0.7 = 0.9, while x keeps its half unit on both sides.
    platform::Mesh block{"raisedBlock", platform::MeshKind::Box, {1.0f, 1.4f, 1.0f}, 0.1f, 4, {}, {0.0f, 0.2f, 0.0f}};
    MeshData mesh = BuildMeshData(block);
    EXPECT_NEAR(mesh.BoundsMin().y, -0.5f, Tolerance());  // stands on the bottom of a unit tile
    EXPECT_NEAR(mesh.BoundsMax().y, 0.9f, Tolerance());
    EXPECT_NEAR(mesh.BoundsMin().x, -0.5f, Tolerance());
    EXPECT_NEAR(mesh.BoundsMax().x, 0.5f, Tolerance());
}

// What sits on the body (skins) is placed with bodyshape::Profile: it must follow the mesh the
// renderer draws, at any blend of the two shapes, overshoot included.
TEST(ProceduralMeshTest, BodyProfileFollowsTheDrawnBodyAtEveryBlend) {
    RoundedBodyDef def;
    const MeshData body = MakeRoundedBody(def);
    // Rings are stored one after another, each taking one vertex more than there are sectors.
    const int row = def.sectors + 1;
    // Stretch weight in x, fat weight in y: no shape, each shape alone, then a mix with fat beyond
    // 1.
    for (const glm::vec2 w : {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 0), glm::vec2(0.5f, 1.4f)}) {
        for (int ring = 0; ring <= def.rings; ++ring) {
            // From -90 degrees at ring 0 to +90 degrees at the last ring, so the poles are
            // compared too.
            const float theta = -1.5707963f + 3.1415927f * static_cast<float>(ring) / static_cast<float>(def.rings);
            const glm::vec2 expected = platform::bodyshape::Profile(theta, w.x, w.y, def.width, def.height, def.fatSwell);
            // The fourth vertex of the ring. Only its distance from the axis and its height are
            // compared, so its angle around the body does not matter.
            const MeshVertex& v = body.vertices[static_cast<std::size_t>(ring * row + 3)];
            const glm::vec3 p =
                v.position + v.morphPosition[kStretchShapeIndex] * w.x + v.morphPosition[kFatShapeIndex] * w.y;
            EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), expected.x, 0.005f)
                << "ring " << ring << " weights " << w.x << ", " << w.y;
            EXPECT_NEAR(p.y, expected.y, 1e-4f) << "ring " << ring;
        }
    }
}
