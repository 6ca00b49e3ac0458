// Plays one clip at a time on an object's parts. Movements are laid over the parts' poses as
// offsets: each step takes back the last step's offsets before adding the new ones, so whatever else
// moves a part (walking, tweens) is kept. Events fire once each as the clip's time passes them.
#pragma once

#include <string>
#include <vector>

#include "platform/Clip.h"
#include "platform/GameObject.h"

namespace mm {

class ClipPlayer {
public:
    ClipPlayer() = default;
    // A copy (for a cloned behaviour) starts unbound: its parts are the clone's, found at first use.
    ClipPlayer(const ClipPlayer&) {}
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // Finds the parts that the clips move, below `root`.
    void Bind(GameObject& root, const std::vector<Clip>& clips);
    bool Bound() const { return root != nullptr; }

    // Starts clip `index` from its beginning; -1 stops (the parts return to their own poses).
    void Play(int index);
    int Current() const { return current; }
    float Time() const { return time; }
    bool Ended() const { return ended; }

    // Moves time on, fires the events passed and poses the parts.
    void Advance(float dt);

    // The scene rule of a behaviour that plays `clips` on `root`: empty when every event names an
    // operation that a behaviour of `root` offers, else the first that none does.
    static std::string MissingEventOperation(const GameObject& root, const std::vector<Clip>& clips);

private:
    struct Part {
        ObjectRef object;
        Vec3 offset{0, 0, 0};
        Quat turn{1, 0, 0, 0};
        Vec3 stretch{1, 1, 1};
    };
    void Fire(float after, float upTo);
    void Pose();

    GameObject* root = nullptr;
    const std::vector<Clip>* clips = nullptr;
    std::vector<Part> parts;
    std::vector<Part> next;                     // this step's offsets, kept to spare an allocation per step
    std::vector<std::vector<int>> motionParts;  // [clip][motion] -> part, -1 when not found
    int current = -1;
    float time = 0;
    bool ended = false;
    unsigned plays = 0;  // changes with every Play, so an event that starts another clip is seen
};

}  // namespace mm
