// A look on the plump body: its parts stay on the surface as the body swells, mirrored parts are
// mirrored, bands go round the body's girth, and a new look replaces the old one.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/build/CharacterSkin.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/scene3d/MeshRenderer.h"

namespace character_skin_test {

using namespace kelvane::hypercasual;

SkinPart Part(glm::vec2 at, SkinPartFit fit, bool mirror = false) {
    SkinPart part;
    part.color = "#FF0000";
    part.at = at;
    part.fit = fit;
    part.mirror = mirror;
    part.size = {0.1f, 0.06f, 0.1f};
    return part;
}

struct CharacterSkinTest : ::testing::Test {
    platform::Engine engine;
    platform::SkinnedMeshRenderer* body = nullptr;
    SkinLook look;

    void SetUp() override {
        body = platform::GameObject::Create("Mesh")->AddComponent<platform::SkinnedMeshRenderer>("roundedBody");
        look.body = "#3366FF";
        look.face.eyes = SkinEyes::None;
        look.face.mouth = SkinMouth::None;
        look.parts = {Part({-10, 0}, SkinPartFit::Surface), Part({30, 40}, SkinPartFit::Upright, true),
                      Part({-10, 0}, SkinPartFit::Band)};
    }
    platform::Transform* PartAt(std::size_t i) { return DressingOf(*body)->parts.at(i).transform.Get(); }
};

TEST_F(CharacterSkinTest, PartsFollowTheSurfaceAsTheBodySwells) {
    DressCharacter(*body, "test", look);
    ASSERT_EQ(DressingOf(*body)->parts.size(), 4u);  // the mirrored part twice
    EXPECT_EQ(body->sharedMaterial()->color().ToHex().substr(0, 7), "#3366FF");

    // The mirror copy sits on the other side, at the same height and depth.
    const glm::vec3 right = PartAt(1)->localPosition(), left = PartAt(2)->localPosition();
    EXPECT_GT(right.x, 0.05f);
    EXPECT_NEAR(left.x, -right.x, 1e-5f);
    EXPECT_NEAR(left.y, right.y, 1e-5f);
    EXPECT_NEAR(left.z, right.z, 1e-5f);

    const glm::vec3 belly = PartAt(0)->localPosition();
    const float girth = PartAt(3)->localScale().x;
    EXPECT_NEAR(belly.x, 0.0f, 1e-5f);
    EXPECT_GT(girth, 2.0f * belly.z) << "the band goes round outside the body";

    // Full fat: the belly swells out under its part, the band widens with it, by the next late update.
    body->SetBlendShapeWeight(1, 100.0f);
    engine.Tick(1.0f / 60);
    const glm::vec3 swollen = PartAt(0)->localPosition();
    EXPECT_GT(swollen.z, belly.z * 1.3f);
    EXPECT_LT(swollen.y, belly.y) << "the fat shape settles the body lower";
    EXPECT_GT(PartAt(3)->localScale().x, girth * 1.3f);
    EXPECT_GT(PartAt(3)->localScale().x, 2.0f * swollen.z);
}

TEST_F(CharacterSkinTest, ANewLookReplacesTheOldOne) {
    DressCharacter(*body, "first", look);
    SkinLook other = look;
    other.body = "#00FF00";
    other.face = {};  // eyes and a smile
    other.parts.clear();
    DressCharacter(*body, "second", other);
    ASSERT_NE(DressingOf(*body), nullptr);
    EXPECT_EQ(DressingOf(*body)->lookName, "second");
    EXPECT_EQ(DressingOf(*body)->parts.size(), FaceParts(other.face).size() + 3u);  // mirrored eyes and highlights
    engine.Tick(1.0f / 60);
    EXPECT_EQ(body->gameObject()->ChildCount(), 1u) << "the first look is gone";
    UndressCharacter(*body);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(body->gameObject()->ChildCount(), 0u);
}

}  // namespace character_skin_test
