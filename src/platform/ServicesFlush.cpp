#include "platform/ServicesFlush.h"

#include "platform/Services.h"

namespace mm {

void ServicesFlush::Step(Scene&) {
    Services& s = Services::Get();
    s.store->Commit();
    s.analytics->Flush();
}

}  // namespace mm
