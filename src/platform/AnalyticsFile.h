// The analytics sink of a real game: one JSON line per event in a file beside the save,
//   {"t": <unix ms>, "session": "<random id>", "event": "<name>"}
// written at the end of each frame. Nothing personal: the session id is random and new at every launch.
// The file is capped; past the cap the oldest lines are dropped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/Analytics.h"

namespace mm {

class Log;

class AnalyticsFile : public Analytics {
public:
    static constexpr size_t kDefaultCapBytes = 1 << 20;

    AnalyticsFile(std::filesystem::path path, Log& log, size_t capBytes = kDefaultCapBytes);
    ~AnalyticsFile() override;

    void Flush() override;
    std::string Problem() const override { return problem; }
    const std::string& Session() const { return session; }

protected:
    void Record(std::string_view event) override;

private:
    // Keeps the newest whole lines that fit in half the cap, so a rewrite is rare.
    void Rotate();
    void Warn(const std::string& what);

    std::filesystem::path path;
    Log& log;
    size_t capBytes;
    std::string session;
    std::string unwritten;        // lines recorded since the last flush
    std::string problem;          // the first failure, said once in the log
    bool sessionStarted = false;  // the file checked for a cut last line
};

}  // namespace mm
