// SIGINT and SIGTERM ask the running loop to stop at the end of its frame.
#pragma once

namespace mm {

void InstallStopSignals();
bool StopRequested();

}  // namespace mm
