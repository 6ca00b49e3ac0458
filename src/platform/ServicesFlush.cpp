#include "platform/ServicesFlush.h"

#include "platform/Services.h"

namespace mm {

void ServicesFlush::Step(Scene&) {
    // The frame's events are on disk before its save: a game killed in between never holds progress
    // whose events are missing, so the events can vouch for the save.
    Services& s = Services::Get();
    s.analytics->Flush();
    s.store->Commit();
}

}  // namespace mm
