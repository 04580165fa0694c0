#include <gtest/gtest.h>

#include "gui/effects/PortraitColumn.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::GameObject;
using platform::ui::RectTransform;

RectTransform* RectOf(GameObject* object) { return static_cast<RectTransform*>(object->transform()); }

TEST(PortraitColumnTest, KeepsAPortraitColumnCentredInAnyParentAndFollowsItsSize) {
    platform::Engine engine;
    auto* parent = GameObject::Create<RectTransform>("Panel");
    RectOf(parent)->SetSizeDelta({1080, 1920});
    auto* column = GameObject::Create<RectTransform>("Column", parent->transform());
    column->AddComponent<kelvane::gui::PortraitColumn>();
    struct Case {
        glm::vec2 parent;
        float width;  // of the column
    };
    const Case cases[] = {
        {{1080, 1920}, 1080},  // the reference: all of it
        {{1080, 2340}, 1080},  // a tall phone: all of it
        {{900, 1920}, 900},    // narrower than the reference: all of it
        {{3413, 1920}, 1080},  // landscape: the reference's proportions, in the middle
        {{1440, 1920}, 1080},  // a tablet
        {{2000, 960}, 540},
    };
    for (const Case& c : cases) {
        RectOf(parent)->SetSizeDelta(c.parent);
        engine.Tick(0.016f);
        const auto rect = RectOf(column)->rect();
        EXPECT_FLOAT_EQ(rect.width, c.width) << c.parent.x << " x " << c.parent.y;
        EXPECT_FLOAT_EQ(rect.height, c.parent.y);
        const auto corners = RectOf(column)->GetWorldCorners();
        EXPECT_FLOAT_EQ((corners[0].x + corners[2].x) / 2, 0.0f);  // centred on the parent's middle
    }
}

}  // namespace
