/*
 * Bind resolves the motions' paths to slots in `parts`, which all clips share. Play picks a clip
 * and Advance moves its time; both fire events before posing. Pose gathers the clip's motions in
 * `next` and applies the difference from `parts` to the objects. An event can run code that calls
 * Play, so Fire and Advance save `plays` and leave once it differs. The root and the clip list are
 * held by pointer and must outlive their use here.
 */
#include "platform/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Behaviour.h"
#include "platform/Services.h"

namespace mm {

// Call Play(-1) before binding again in mid-clip: clearing `parts` forgets the offsets already
// laid on the objects, so they could no longer be taken back.
void ClipPlayer::Bind(GameObject& r, const std::vector<Clip>& c) {
    root = &r;
    clips = &c;
    parts.clear();
    motionParts.clear();
    std::vector<std::string> paths;
    for (const Clip& clip : c) {
        auto& indices = motionParts.emplace_back();
        for (const ClipMotion& m : clip.motions) {
            // `paths` runs parallel to `parts`, so a position in one serves for the other: motions
            // of "body", "arm", "body" get 0, 1, 0. A missing path is not stored, so each motion
            // that names it warns.
            auto it = std::find(paths.begin(), paths.end(), m.part);
            if (it != paths.end()) {
                indices.push_back(static_cast<int>(it - paths.begin()));
                continue;
            }
            GameObject* part = m.part.empty() ? root : root->Find(m.part);
            if (!part) {
                Services::Get().log.Warning(root->name + ": clip " + clip.name + " moves a missing part " +
                                            m.part);
                indices.push_back(-1);
                continue;
            }
            paths.push_back(m.part);
            parts.push_back({ObjectRef(part)});
            indices.push_back(static_cast<int>(parts.size()) - 1);
        }
    }
}

// Looks only at the root's own behaviours, not its children's, just as Fire does when it gathers
// listeners.
std::string ClipPlayer::MissingEventOperation(const GameObject& root, const std::vector<Clip>& clips) {
    for (const Clip& clip : clips)
        for (const ClipEvent& e : clip.events) {
            const auto& behaviours = root.Behaviours();
            if (std::none_of(behaviours.begin(), behaviours.end(),
                             [&](const auto& b) { return b->Type().FindOperation(e.operation); }))
                return "clip \"" + clip.name + "\" calls \"" + e.operation +
                       "\", which no behaviour of its object offers";
        }
    return {};
}

void ClipPlayer::Play(int index) {
    current = clips && index >= 0 && index < static_cast<int>(clips->size()) ? index : -1;
    time = 0;
    ended = false;
    ++plays;
    // Fire takes times above `after` and up to `upTo`, so -1 lets an event at time 0 fire.
    if (current >= 0)
        Fire(-1, 0);
    Pose();
}

void ClipPlayer::Advance(float dt) {
    if (current < 0 || ended)
        return;
    // The caller's list may have shrunk since Play or Bind.
    if (current >= static_cast<int>(clips->size()) || current >= static_cast<int>(motionParts.size())) {
        current = -1;
        return;
    }
    const Clip& clip = (*clips)[current];
    const unsigned play = plays;
    float from = time;
    time += dt;
    // A clip without length would never leave the loop below, so its time stays at 0.
    if (clip.length <= 0) {
        time = 0;
        ended = !clip.loop;
    } else if (clip.loop) {
        // With length 1, a step from 0.9 by 0.3 fires (0.9, 1], then wraps to 0.2 and fires (-1,
        // 0.2], which includes events at 0. A long step repeats this for each lap.
        while (time > clip.length) {
            Fire(from, clip.length);
            // `time` now belongs to the clip that the event started.
            if (play != plays)
                return;
            time -= clip.length;
            from = -1;
        }
    } else if (time >= clip.length) {
        time = clip.length;
        ended = true;
    }
    Fire(from, time);
    if (play != plays)
        return;
    Pose();
}

void ClipPlayer::Fire(float after, float upTo) {
    const Clip& clip = (*clips)[current];
    const unsigned play = plays;
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const ClipEvent e = clip.events[i];  // a call may change the clips
        if (!(e.time > after && e.time <= upTo))
            continue;
        // Gathered before any call, because a call may attach behaviours and reallocate the root's
        // list.
        std::vector<Behaviour*> listeners;
        for (auto& b : root->Behaviours())
            if (b->Type().FindOperation(e.operation))
                listeners.push_back(b.get());
        if (listeners.empty())
            Services::Get().log.Warning(root->name + ": clip " + clip.name + " calls a missing operation " +
                                        e.operation);
        for (Behaviour* b : listeners)
            b->Call(e.operation, e.argument);
        if (play != plays)
            return;
    }
}

void ClipPlayer::Pose() {
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    // A fresh Part changes nothing, so with no clip, or outside a motion's window, the part
    // returns to its own pose.
    next.assign(parts.size(), Part{});
    if (current >= 0) {
        const Clip& clip = (*clips)[current];
        const float at = clip.length > 0 ? time / clip.length : 0;
        for (size_t i = 0; i < clip.motions.size(); ++i) {
            // A clip list changed after binding leaves the new motions without parts.
            const auto& indices = motionParts[current];
            const int p = i < indices.size() ? indices[i] : -1;
            const ClipMotion& m = clip.motions[i];
            if (p < 0 || at < m.from || at > m.to)
                continue;
            const float u = m.to > m.from ? (at - m.from) / (m.to - m.from) : 0;
            const float s = m.cycles * u + m.phase;
            const Vec3 axis = glm::length(m.axis) > 1e-6f ? glm::normalize(m.axis) : kUp;
            Part& n = next[p];
            switch (m.kind) {
                case MotionKind::Bob:
                    n.offset += axis * m.amount * std::sin(kTau * s);
                    break;
                case MotionKind::Jump:
                    // Half the angle of the other waves: |sin| over pi gives one hop per cycle.
                    n.offset += axis * m.amount * std::abs(std::sin(std::numbers::pi_v<float> * s));
                    break;
                case MotionKind::Swing:
                    n.turn = n.turn * glm::angleAxis(glm::radians(m.amount * std::sin(kTau * s)), axis);
                    break;
                case MotionKind::Spin:
                    n.turn = n.turn * glm::angleAxis(glm::radians(m.amount * s), axis);
                    break;
                case MotionKind::Squash: {
                    const float k = m.amount * std::sin(kTau * s);
                    const Vec3 along = glm::abs(axis);
                    // The other axes give way by half: k = 0.2 along y makes y 1.2 and x and z
                    // 0.9. The floor of 0.05 keeps the stretch above zero, since the next step
                    // divides by it.
                    n.stretch *= glm::max(Vec3(1) + along * k - (Vec3(1) - along) * (k * 0.5f), Vec3(0.05f));
                    break;
                }
            }
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& was = parts[i];
        const Part& now = next[i];
        if (GameObject* o = was.object.Get()) {
            o->localPosition += now.offset - was.offset;
            // The turn sits on the right of the rotation, so its inverse cancels it there first.
            // Normalizing stops rounding errors from building up.
            o->localRotation = glm::normalize(o->localRotation * glm::inverse(was.turn) * now.turn);
            o->localScale = o->localScale / was.stretch * now.stretch;
        }
        // Copied one by one because `now.object` is empty; assigning the whole Part would lose the
        // object.
        was.offset = now.offset;
        was.turn = now.turn;
        was.stretch = now.stretch;
    }
}

}  // namespace mm
