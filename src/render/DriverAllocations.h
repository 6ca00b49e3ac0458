// SDL's video drivers and the GL driver keep some allocations until the process ends; they are not
// ours to free, so in sanitizer builds the leak checker looks away while the driver is called to
// set up or tear down.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mm {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
#else
    ~DriverAllocations() {}  // user-provided, so a scoped instance does not count as unused
#endif
};

}  // namespace mm
