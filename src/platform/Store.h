// The saved-settings store: 32-bit integers under string keys, read with a default.
// Reads come from memory; writes are collected and committed together at the end of the frame.
// The store also holds the analytics events of those frames, numbered, until their lines are in
// the analytics file: an event enters the save in its frame's commit and leaves it in a later one,
// so a game killed at any moment still has every event of the progress it kept, and no other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mm {

class Store {
public:
    // An analytics event as its line in the file, under its number (which only grows).
    struct HeldEvent {
        int64_t number = 0;
        std::string line;
        bool operator==(const HeldEvent&) const = default;
    };

    virtual ~Store() = default;

    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    const std::map<std::string, int32_t, std::less<>>& All() const { return values; }

    // The event joins this frame's commit.
    void Hold(HeldEvent event);
    // A later commit drops the events numbered up to `through`: their lines are in the file.
    void Release(int64_t through);
    // What the save held when it was opened, in number order.
    const std::vector<HeldEvent>& HeldAtOpen() const { return heldAtOpen; }
    // The highest event number whose commit is on disk.
    virtual int64_t DurableThrough() const = 0;

    // Makes the writes since the last commit durable, all together; nothing to do when none.
    void Commit();
    bool HasPendingWrites() const { return !pending.empty() || !events.empty() || release > released; }
    // Blocks until every commit so far is on disk (a phone putting the game away); false when that
    // cannot be done at the moment.
    virtual bool WaitUntilWritten() { return true; }

protected:
    // One commit: the keys written since the last and their latest values, the events sent, and the
    // number up to which held events are dropped (0 for none).
    struct Batch {
        const std::map<std::string, int32_t, std::less<>>& changes;
        const std::vector<HeldEvent>& events;
        int64_t release;
    };
    virtual void Persist(const Batch& batch) = 0;
    // Fills the values at open, without marking them as writes.
    void Preload(std::string key, int32_t value) { values[std::move(key)] = value; }
    void PreloadHeld(std::vector<HeldEvent> held) { heldAtOpen = std::move(held); }

private:
    std::map<std::string, int32_t, std::less<>> values;
    std::map<std::string, int32_t, std::less<>> pending;
    std::vector<HeldEvent> events;  // held since the last commit
    std::vector<HeldEvent> heldAtOpen;
    int64_t release = 0, released = 0;
};

// Keeps everything in memory: for tests, and for a save folder that cannot be written.
class MemoryStore : public Store {
public:
    explicit MemoryStore(const std::map<std::string, int32_t, std::less<>>& values = {},
                         std::vector<HeldEvent> held = {}) {
        for (const auto& [key, value] : values)
            Preload(key, value);
        for (const HeldEvent& event : held)
            durable = std::max(durable, event.number);
        PreloadHeld(std::move(held));
    }

    int64_t DurableThrough() const override { return durable; }

    int commits = 0;

protected:
    void Persist(const Batch& batch) override {
        ++commits;
        for (const HeldEvent& event : batch.events)
            durable = std::max(durable, event.number);
    }

private:
    int64_t durable = 0;
};

}  // namespace mm
