/*
 * Tweens a material's colours, both through gradients and towards a single colour, and checks that
 * such a tween ends when it is killed by material or when the material is released. Time moves
 * only through Run, so the colours can be compared at exact points of the one-second tweens.
 */
#include <gtest/gtest.h>

#include "platform/scene3d/Material.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenFixture.h"

using namespace platform;
using namespace platform::tween;

namespace {
struct MaterialTweenTest : tweentest::TweenFixture {};

void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}
}  // namespace

TEST_F(MaterialTweenTest, GradientRunsThroughItsKeysInTheNamedProperty) {
    // A fight's band gradient: red -> green -> grey, main colour and emission side by side.
    MaterialPtr material = Material::Create("enemy", "Standard", Color::red());
    Gradient main({{Color::red(), 0.0f}, {Color::green(), 0.5f}, {Color::grey(), 1.0f}});
    Gradient emission({{Color::black(), 0.0f}, {Color::white(), 1.0f}});
    GradientColor(material, main, Material::kColor, 1.0f).SetEase(Ease::Linear);
    GradientColor(material, emission, Material::kEmissionColor, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectColor(material->color(), Color::green());
    // Halfway between the black and white keys is 0.5 grey, while the main gradient stands exactly
    // on its green key.
    ExpectColor(material->GetColor(Material::kEmissionColor), Color(0.5f, 0.5f, 0.5f, 1.0f));
    Run(0.5f);
    ExpectColor(material->color(), Color::grey());
    ExpectColor(material->GetColor(Material::kEmissionColor), Color::white());
}

TEST_F(MaterialTweenTest, ColourTweenEndsWithItsMaterial) {
    MaterialPtr material = Material::Create("m", "Unlit", Color::black());
    Tween t = MaterialColor(material, Color::white(), Material::kColor, 1.0f);
    Run(0.5f);
    // No ease is set here, so the default OutQuad applies and has covered about 0.75 at half time.
    EXPECT_GT(material->color().r, 0.5f);
    EXPECT_EQ(Kill(material), 1);
    EXPECT_FALSE(t.IsActive());

    Tween orphan = MaterialColor(material, Color::red(), Material::kColor, 1.0f);
    material.reset();  // released by its last holder
    Run(0.25f);
    // Three quarters of the duration were left, so the tween ended with its material and not by
    // finishing.
    EXPECT_FALSE(orphan.IsActive());
}
