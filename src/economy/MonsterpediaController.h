// The collection book: one slot per monster kind, showing a locked picture and name plate until
// that kind is first caught. Filled from the save once at start; after that a slot only unlocks.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class MonsterpediaController : public BehaviourOf<MonsterpediaController> {
public:
    static inline MonsterpediaController* instance = nullptr;

    // The four sprite arrays are by slot; `indexes[kind]` is the slot that shows a kind.
    std::vector<Sprite> lockedSprites;
    std::vector<Sprite> lockedNames;
    std::vector<Sprite> unlockedSprites;
    std::vector<Sprite> unlockedNames;
    std::vector<int> indexes;
    ObjectRef grid;  // its children are the slots: an image, and the name plate's image at child 1

    [[gnu::cold]] static void Describe(TypeBuilder<MonsterpediaController>& t);

    void OnStart() override;

    void PopulateDex();
    // `index` is a kind when `shouldChange` is set (turned into its slot), else a slot.
    void UnlockCharacter(int index, bool shouldChange);
    void LockCharacter(int index, bool shouldChange);

private:
    void Show(int index, bool shouldChange, const std::vector<Sprite>& pictures,
              const std::vector<Sprite>& names);
};

}  // namespace mm
