/*
 * Checks colour parsing and gradients, material properties reached by name or by id, and the split
 * between a renderer's own material and the shared one. The colour and plain material tests work
 * on values alone, while those that create GameObjects keep an Engine alive throughout. The mesh
 * test fixes which blend shape indices are valid.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Color.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"

using namespace platform;

TEST(ColorTest, ParsesHexAndRejectsMalformedText) {
    EXPECT_EQ(Color::FromHex("#FF8000"), Color::FromBytes(255, 128, 0, 255));
    // The hash is optional and case doesn't matter. A fourth pair is alpha, here hex 40 = 64;
    // without it alpha is 255.
    EXPECT_EQ(Color::FromHex("ff800040"), Color::FromBytes(255, 128, 0, 64));
    EXPECT_EQ(Color::FromHex("#FF8000").ToHex(), "#FF8000FF");
    // These fail by length (0, 3, 7 or 9 digits) or by a character that isn't hex. ParseHex
    // reports that with an empty optional, where FromHex throws.
    for (const char* bad : {"", "#", "#FFF", "#GG0000", "#FF00001", "#FF0000AAB"})
        EXPECT_FALSE(Color::ParseHex(bad).has_value()) << bad;
    EXPECT_THROW(Color::FromHex("red"), std::invalid_argument);
}

TEST(ColorTest, GradientInterpolatesBetweenSortedKeysAndHoldsTheEnds) {
    // Keys are given out of order on purpose; sorted, they run red at 0, grey at 0.5 and green at
    // 1.
    Gradient g({{Color::green(), 1.0f}, {Color::red(), 0.0f}, {Color::grey(), 0.5f}});
    EXPECT_EQ(g.Evaluate(-1.0f), Color::red());
    EXPECT_EQ(g.Evaluate(0.5f), Color::grey());
    EXPECT_EQ(g.Evaluate(2.0f), Color::green());
    Color quarter = g.Evaluate(0.25f);
    // 0.25 is halfway from red to grey, so r = (1 + 0.5) / 2 = 0.75 and g = (0 + 0.5) / 2 = 0.25.
    EXPECT_FLOAT_EQ(quarter.r, 0.75f);
    EXPECT_FLOAT_EQ(quarter.g, 0.25f);
    // Alpha keys override the colour keys' alpha.
    Gradient faded({{Color::white(), 0}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    EXPECT_FLOAT_EQ(faded.Evaluate(0.5f).a, 0.5f);
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white());
}

TEST(MaterialTest, NamedPropertiesAndIds) {
    auto m = Material::Create("band", "Standard", Color::red());
    EXPECT_EQ(m->GetColor("_Color"), Color::red());
    EXPECT_FALSE(m->HasProperty("_EmissionColor"));
    // Reading an unset colour gives clear instead of failing, so HasProperty is the way to tell
    // unset from set.
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::clear());
    int emission = Material::PropertyToID("_EmissionColor");
    EXPECT_EQ(emission, Material::PropertyToID("_EmissionColor"));
    EXPECT_EQ(Material::PropertyName(emission), "_EmissionColor");
    m->SetColor(emission, Color::blue());
    EXPECT_TRUE(m->HasProperty("_EmissionColor"));
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::blue());
    auto before = m->revision();
    m->SetFloat("_Glossiness", 0.7f);
    EXPECT_GT(m->revision(), before);
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.7f);
}

TEST(MaterialTest, RendererInstanceLeavesTheSharedMaterialAlone) {
    Engine engine;
    auto shared = Material::Create("shared", "Standard", Color::red());
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>("box", shared);
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>("box", shared);
    // Asking for material() gives this renderer its own instance, and from then on its
    // sharedMaterial() returns that instance too. The green set below therefore never reaches
    // `shared` or the other renderer.
    const MaterialPtr& own = a->material();
    own->SetColor(Color::green());
    EXPECT_EQ(a->material(), own);  // the same instance on later calls
    EXPECT_EQ(shared->color(), Color::red());
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial()->color(), Color::green());
    // Changing the shared material reaches every renderer that still shares it.
    shared->SetColor(Color::blue());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());
}

TEST(MeshTest, SkinnedBodyHasTheFatShapeAtIndexOne) {
    Engine engine;
    auto* body = GameObject::Create("body")->AddComponent<SkinnedMeshRenderer>("roundedBody");
    EXPECT_EQ(Mesh::Get("roundedBody").GetBlendShapeIndex("fat"), 1);
    body->SetBlendShapeWeight(1, 67.0f);
    EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(1), 67.0f);
    // The body has two shapes, 0 and 1, so 2 is the first index past the end.
    EXPECT_THROW(body->SetBlendShapeWeight(2, 1.0f), OutOfRangeError);
    EXPECT_THROW(body->GetBlendShapeWeight(-1), OutOfRangeError);
    EXPECT_THROW(Mesh::Get("teapot"), OutOfRangeError);
}
