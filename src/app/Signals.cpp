/*
 * The handler does no more than set a flag, which StopRequested reads; once set, it stays set.
 */
#include "app/Signals.h"

#include <csignal>

namespace mm {

namespace {
volatile std::sig_atomic_t stopFlag = 0;
void OnSignal(int) {
    stopFlag = 1;
}
}  // namespace

void InstallStopSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

bool StopRequested() {
    return stopFlag != 0;
}

}  // namespace mm
