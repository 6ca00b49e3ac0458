// Counts heap allocations made by the whole process, so benchmarks can report them per iteration.
#pragma once

#include <cstdint>

namespace mm::bench {

uint64_t AllocationCount();

}  // namespace mm::bench
