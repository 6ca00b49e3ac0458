// What a physics event tells each side about the other.
#pragma once

#include <string_view>

#include "platform/Math.h"
#include "platform/ObjectRef.h"

namespace mm {

struct Contact {
    ObjectRef other;       // the other side's object
    std::string_view tag;  // its tag when the event was raised
    int layer = 0;         // its layer when the event was raised
    Vec3 point{0, 0, 0};   // a contact point (contacts only)
};

}  // namespace mm
