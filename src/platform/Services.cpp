#include "platform/Services.h"

#include <cassert>

namespace mm {

namespace {
Services* current = nullptr;
}

Services::Services(uint64_t seed) : random(seed), previous(current) {
    current = this;
}

Services::~Services() {
    current = previous;
}

Services& Services::Get() {
    assert(current && "no Services constructed");
    return *current;
}

void Services::Flush() {
    store->Commit();
    analytics->Flush();
}

void Services::Finish() {
    store->Commit();
    store->WaitUntilWritten();
    analytics->Flush();
    // The written events leave the save now rather than at the next start.
    store->Commit();
}

}  // namespace mm
