// The saved-settings store: 32-bit integers under string keys, read with a default.
// Reads come from memory; writes are collected and committed together at the end of the frame.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace mm {

class Store {
public:
    virtual ~Store() = default;

    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    const std::map<std::string, int32_t, std::less<>>& All() const { return values; }

    // Makes the writes since the last commit durable, all together; nothing to do when none.
    void Commit();
    bool HasPendingWrites() const { return !pending.empty(); }
    // Blocks until every commit so far is durable (a phone putting the game away); false when it
    // cannot be written at the moment.
    virtual bool WaitUntilWritten() { return true; }

protected:
    // Called with the keys written since the last commit and their latest values.
    virtual void Persist(const std::map<std::string, int32_t, std::less<>>& changes) = 0;
    // Fills the values at open, without marking them as writes.
    void Preload(std::string key, int32_t value) { values[std::move(key)] = value; }

private:
    std::map<std::string, int32_t, std::less<>> values;
    std::map<std::string, int32_t, std::less<>> pending;
};

// Keeps everything in memory: for tests, and for a save folder that cannot be written.
class MemoryStore : public Store {
public:
    explicit MemoryStore(const std::map<std::string, int32_t, std::less<>>& values = {}) {
        for (const auto& [key, value] : values)
            Preload(key, value);
    }

    int commits = 0;

protected:
    void Persist(const std::map<std::string, int32_t, std::less<>>&) override { ++commits; }
};

}  // namespace mm
