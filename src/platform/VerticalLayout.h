// Arranges the UI elements below it from the top down in sibling order; hidden children take no space.
// With `wrap`, a child that would reach below the rectangle starts a new column to the right.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class VerticalLayout : public BehaviourOf<VerticalLayout> {
public:
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    float paddingLeft = 0;
    float paddingRight = 0;
    bool stretchWidth = false;  // children span the width between the paddings
    bool wrap = false;

    static void Describe(TypeBuilder<VerticalLayout>& b);

    // Sets the anchors and places of the children inside its own rectangle of this size; the
    // layout pass runs it before placing them.
    void Arrange(Vec2 ownSize);
};

}  // namespace mm
