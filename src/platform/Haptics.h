// The haptics bridge: one short virtual-key vibration per call. The base records calls and
// performs nothing; platform backends derive from it. Switched off, nothing vibrates anywhere.
#pragma once

namespace mm {

class Haptics {
public:
    virtual ~Haptics() = default;
    // Returns whether the platform performed the feedback. Always returns.
    bool Perform() {
        ++calls;
        return enabled && DoPerform();
    }
    int Calls() const { return calls; }
    bool enabled = true;

protected:
    virtual bool DoPerform() { return false; }

private:
    int calls = 0;
};

}  // namespace mm
