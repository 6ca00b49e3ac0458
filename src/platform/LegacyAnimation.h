// Plays clips by name, one at a time; a clip that does not loop holds its last pose when it ends.
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/ClipPlayer.h"

namespace mm {

class LegacyAnimation : public BehaviourOf<LegacyAnimation> {
public:
    std::vector<Clip> clips;
    std::string defaultClip;
    bool playAutomatically = true;

    [[gnu::cold]] static void Describe(TypeBuilder<LegacyAnimation>& b);

    void OnStart() override;
    void OnFrame() override;

    // Starts the named clip from its beginning; false (and a warning) when there is none of that name.
    bool Play(const std::string& clip);
    void Stop();
    bool IsPlaying(const std::string& clip) const;
    bool IsPlaying() const;
    const std::string& Playing() const;  // the clip playing or holding its pose; empty when stopped

private:
    ClipPlayer player;
};

}  // namespace mm
