/*
 * Passes the request straight to the haptics service and returns its answer.
 */
#include "presentation/HapticFeedback.h"

#include "platform/Services.h"

namespace mm {

bool HapticFeedback::HapticFeedbackAndroid() {
    return Services::Get().haptics->Perform();
}

}  // namespace mm
