/*
 * Constructing a Services makes it current and remembers the one before, so nested ones must be
 * destroyed in reverse order of construction.
 */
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
    analytics->Flush();
    store->Commit();
}

}  // namespace mm
