#pragma once
// MessageColumn: stacks the active children of its rectangle from the bottom up, the last child
// lowest, each `spacing` pixels apart. The column's own anchored position is left alone, so the
// overlay can slide the whole column. Children keep their x; their pivots should sit at the bottom.
#include "platform/Component.h"

namespace kelvane::gui::controllers::elements {

class MessageColumn : public platform::Component {
public:
    float spacing = 10.0f;

    MessageColumn();

    // Places the children now (also done late in every frame).
    void Layout();

protected:
    void LateUpdate() override { Layout(); }
};

}  // namespace kelvane::gui::controllers::elements
