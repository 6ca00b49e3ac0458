// One counter row of the caught-monster panel: the row, its kind and its copy of that kind's count.
#pragma once

#include "platform/ObjectRef.h"

namespace mm {

struct CropValueCell {
    CropValueCell(int _amount, ObjectRef _child, int _realIndex)
        : amount(_amount), child(_child), realIndex(_realIndex) {}

    int amount;  // what the ordering and the row's visibility go by
    ObjectRef child;
    int realIndex;
};

}  // namespace mm
