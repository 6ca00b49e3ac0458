#include <gtest/gtest.h>

#include "platform/ControllerHaptics.h"

namespace mm::test {
namespace {

TEST(Haptics, EveryCallReturnsAndIsCountedWhetherOrNotAnythingVibrates) {
    Haptics standIn;
    ControllerHaptics controller;  // no game controller is attached on a test machine
    for (Haptics* haptics : {&standIn, static_cast<Haptics*>(&controller)}) {
        EXPECT_FALSE(haptics->Perform());
        EXPECT_FALSE(haptics->Perform());
        EXPECT_EQ(haptics->Calls(), 2);
    }
}

}  // namespace
}  // namespace mm::test
