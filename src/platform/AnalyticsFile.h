// The analytics sink of a real game: one JSON line per event in a file beside the save,
//   {"t": <unix ms>, "session": "<random id>", "number": <n>, "event": "<name>"}
// Nothing personal: the session id is random and new at every launch. The number counts every event
// the file was given, across launches, one by one.
//
// An event enters the save in its frame's commit (Store::Hold). Once that commit is on disk, its
// line is appended to the file and a later commit drops it from the save. A launch first writes what
// the save held past the file's last number, so a game killed at any moment neither loses an event
// nor writes one twice nor logs one the save never had. The file is capped; past the cap the oldest
// lines are dropped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Store.h"

namespace mm {

class Log;

class AnalyticsFile : public Analytics {
public:
    static constexpr size_t kDefaultCapBytes = 1 << 20;

    // `store` is the save the events are held in, and outlives this sink.
    AnalyticsFile(std::filesystem::path path, Store& store, Log& log, size_t capBytes = kDefaultCapBytes);
    ~AnalyticsFile() override;

    // Appends the lines whose commits are on disk and lets the save drop them; called after the
    // frame's commit. What cannot be written stays held, and is tried again at the next flush.
    void Flush() override;
    std::string Problem() const override { return problem; }
    const std::string& Session() const { return session; }

protected:
    void Record(std::string_view event) override;

private:
    // A line cut short (a kill mid-write) is an event the save still holds: it goes, whole lines stay.
    void DropCutLine();
    // Keeps the newest whole lines that fit in half the cap, so a rewrite is rare.
    void Rotate();
    void Warn(const std::string& what);

    std::filesystem::path path;
    Store& store;
    Log& log;
    size_t capBytes;
    std::string session;
    std::vector<Store::HeldEvent> unwritten;  // numbered lines not yet in the file, in order
    int64_t written = 0;                      // the last number in the file
    int64_t next = 1;
    std::string problem;          // the first failure, said once in the log
    bool sessionStarted = false;  // the file checked for a cut last line
};

}  // namespace mm
