// The analytics client: initialised once, then receives named events with no value.
// Every event sent is also kept in memory for the state dump and for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mm {

class Analytics {
public:
    virtual ~Analytics() = default;
    void Initialize();
    bool Initialized() const { return initialized; }
    void Send(std::string_view event);
    const std::vector<std::string>& Events() const { return events; }
    int Count(std::string_view event) const;
    // Writes what was sent since the last flush to the sink; called at the end of a frame.
    virtual void Flush() {}
    // Why events were lost on the way to the sink (a full disk), or empty when none were.
    virtual std::string Problem() const { return {}; }

protected:
    virtual void Record(std::string_view) {}
    virtual void Open() {}

private:
    bool initialized = false;
    std::vector<std::string> events;
};

}  // namespace mm
