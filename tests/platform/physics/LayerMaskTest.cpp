/*
 * Checks the mapping between layer names, indices and mask bits, and how each function treats bad
 * input. Lookups answer softly, with -1 or an empty name, while building a mask from something
 * unknown throws.
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/physics/LayerMask.h"

using platform::LayerMask;

TEST(LayerMaskTest, NamedLayersRoundTrip) {
    for (const char* name : {"Default", "wall", "enemy", "neutral", "finishLine"}) {
        const int layer = LayerMask::NameToLayer(name);
        ASSERT_GE(layer, 0) << name;
        EXPECT_EQ(LayerMask::LayerToName(layer), name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Wall"), -1);  // names are case-sensitive
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // An index without a name and one out of range give the same empty answer.
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST(LayerMaskTest, GetMaskUnitesTheBitsOfItsLayers) {
    const std::int32_t mask = LayerMask::GetMask("wall", "enemy", "neutral", "finishLine");
    // Walks every layer, so a stray extra bit fails as well as a missing one.
    for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
        const bool game = layer == LayerMask::kWall || layer == LayerMask::kEnemy || layer == LayerMask::kNeutral ||
                          layer == LayerMask::kFinishLine;
        EXPECT_EQ(LayerMask::Contains(mask, layer), game) << layer;
    }
    EXPECT_EQ(LayerMask::GetMask("wall", "wall"), LayerMask::Bit(LayerMask::kWall));
    EXPECT_EQ(LayerMask::GetMask({}), 0);
    EXPECT_TRUE(LayerMask::Contains(LayerMask::kEverything, 31));
    // Index 32 is past the last bit; the query answers false where Bit throws.
    EXPECT_FALSE(LayerMask::Contains(LayerMask::kEverything, 32));
}

TEST(LayerMaskTest, UnknownNamesAndIndicesAreRefused) {
    // One unknown name refuses the whole mask, even beside a valid one.
    EXPECT_THROW(LayerMask::GetMask("wall", "walls"), platform::InvalidOperationError);
    EXPECT_THROW(LayerMask::Bit(32), platform::OutOfRangeError);
    EXPECT_THROW(LayerMask::Bit(-1), platform::OutOfRangeError);
}
