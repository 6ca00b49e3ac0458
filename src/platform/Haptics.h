// The haptics bridge: one short virtual-key vibration per call. The base records calls and
// performs nothing; platform backends derive from it.
#pragma once

namespace mm {

class Haptics {
public:
    virtual ~Haptics() = default;
    // Returns whether the platform performed the feedback. Always returns.
    bool Perform() {
        ++calls;
        return DoPerform();
    }
    int Calls() const { return calls; }

protected:
    virtual bool DoPerform() { return false; }

private:
    int calls = 0;
};

}  // namespace mm
