/*
 * Evaluates each listed easing curve at its start, middle and end, and outside that span, against
 * a table of expected values.
 */
#include <gtest/gtest.h>

#include "platform/Ease.h"

namespace mm {
namespace {

TEST(Eases, ValuesAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        Ease ease;
        float middle;
    };
    // The middle value tells the curves of a family apart. InQuart gives 0.5^4 = 0.0625 and
    // OutQuart its mirror, 1 - 0.0625 = 0.9375; the InOut curves all cross 0.5. The Back and
    // Elastic curves leave the range 0 to 1 on the way, so it is the progress that is clamped, not
    // the result.
    const Case cases[] = {
        {"Linear", Ease::Linear, 0.5f},
        {"InQuad", Ease::InQuad, 0.25f},
        {"OutQuad", Ease::OutQuad, 0.75f},
        {"InOutQuad", Ease::InOutQuad, 0.5f},
        {"InCubic", Ease::InCubic, 0.125f},
        {"OutCubic", Ease::OutCubic, 0.875f},
        {"InOutCubic", Ease::InOutCubic, 0.5f},
        {"InQuart", Ease::InQuart, 0.0625f},
        {"OutQuart", Ease::OutQuart, 0.9375f},
        {"InOutQuart", Ease::InOutQuart, 0.5f},
        {"InSine", Ease::InSine, 0.2928932f},
        {"OutSine", Ease::OutSine, 0.7071068f},
        {"InOutSine", Ease::InOutSine, 0.5f},
        {"InExpo", Ease::InExpo, 0.03125f},
        {"OutExpo", Ease::OutExpo, 0.96875f},
        {"InOutExpo", Ease::InOutExpo, 0.5f},
        {"InBack", Ease::InBack, -0.0876975f},
        {"OutBack", Ease::OutBack, 1.0876975f},
        {"InOutBack", Ease::InOutBack, 0.5f},
        {"InElastic", Ease::InElastic, -0.015625f},
        {"OutElastic", Ease::OutElastic, 1.015625f},
        {"InOutElastic", Ease::InOutElastic, 0.5f},
        {"InBounce", Ease::InBounce, 0.234375f},
        {"OutBounce", Ease::OutBounce, 0.765625f},
        {"InOutBounce", Ease::InOutBounce, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, unlike the middle: a curve has to land on 0 and 1 without
        // rounding error, so a finished tween stops right at its target.
        EXPECT_EQ(Evaluate(c.ease, 0), 0.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.middle, 1e-5f);
        EXPECT_EQ(Evaluate(c.ease, 1), 1.0f);
        // Progress outside the tween's span is held at its ends.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 2), 1.0f);
    }
}

}  // namespace
}  // namespace mm
