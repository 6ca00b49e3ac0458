// Counts heap allocations made by the whole process, so benchmarks can report them per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace mm::bench {

uint64_t AllocationCount();

// Runs `step` once per benchmark iteration and reports the allocations per iteration under `name`.
template <class Step>
void MeasureSteps(benchmark::State& state, Step&& step, const char* name = "allocs/frame") {
    const uint64_t before = AllocationCount();
    for (auto _ : state)
        step();
    state.counters[name] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

}  // namespace mm::bench
