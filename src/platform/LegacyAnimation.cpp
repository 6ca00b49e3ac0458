/*
 * Maps clip names to the indices that the ClipPlayer works with. Play binds the player to the
 * object and its clips on first use, OnFrame advances it by the scene's frame time, and an index
 * of -1 stands for stopped.
 */
#include "platform/LegacyAnimation.h"

#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

void LegacyAnimation::Describe(TypeBuilder<LegacyAnimation>& b) {
    b.Name("LegacyAnimation")
        .Field("clips", &LegacyAnimation::clips)
        .Field("defaultClip", &LegacyAnimation::defaultClip)
        .Field("playAutomatically", &LegacyAnimation::playAutomatically)
        .Operation("Stop", &LegacyAnimation::Stop)
        .Rule("its clips' events call operations of its object", [](const LegacyAnimation& a) {
            return ClipPlayer::MissingEventOperation(a.Object(), a.clips);
        });
}

void LegacyAnimation::OnStart() {
    // A clip that was started before OnStart is kept; the default does not replace it.
    if (playAutomatically && !defaultClip.empty() && player.Current() < 0)
        Play(defaultClip);
}

void LegacyAnimation::OnFrame() {
    player.Advance(GetScene().DeltaTime());
}

bool LegacyAnimation::Play(const std::string& name) {
    if (!player.Bound())
        player.Bind(Object(), clips);
    // With duplicate names the first clip wins. An unknown name leaves the player as it was, so a
    // running clip goes on.
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            player.Play(static_cast<int>(i));
            return true;
        }
    Services::Get().log.Warning(Object().name + ": no animation clip named " + name);
    return false;
}

void LegacyAnimation::Stop() {
    if (player.Bound())
        player.Play(-1);
}

const std::string& LegacyAnimation::Playing() const {
    // A static string, because the method returns a reference and needs something that outlives
    // the call.
    static const std::string none;
    return player.Current() >= 0 ? clips[player.Current()].name : none;
}

bool LegacyAnimation::IsPlaying() const {
    return player.Current() >= 0 && !player.Ended();
}

bool LegacyAnimation::IsPlaying(const std::string& name) const {
    return IsPlaying() && Playing() == name;
}

}  // namespace mm
