/*
 * Hands each step to whichever Services is current at that moment.
 */
#include "platform/ServicesFlush.h"

#include "platform/Services.h"

namespace mm {

void ServicesFlush::Step(Scene&) {
    Services::Get().Flush();
}

}  // namespace mm
