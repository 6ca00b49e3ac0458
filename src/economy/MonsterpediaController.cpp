/*
 * Fills the monster book by giving each slot of the grid either its locked or its unlocked picture
 * and name plate. At start PopulateDex reads the caught flag of each kind and calls
 * UnlockCharacter or LockCharacter, which differ only in the sprite lists they pass to Show. Kinds
 * and slots are numbered separately: `indexes` turns a kind into its slot, and the sprite lists
 * are in slot order. Nothing here writes the caught flags.
 */
#include "economy/MonsterpediaController.h"

#include <cassert>

#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "platform/Image.h"
#include "platform/Services.h"

namespace mm {

using names::kKinds;

void MonsterpediaController::Describe(TypeBuilder<MonsterpediaController>& t) {
    t.Name("MonsterpediaController")
        .Single(&instance)
        .Field("lockedSprites", &MonsterpediaController::lockedSprites)
        .Length(kKinds)
        .Field("lockedNames", &MonsterpediaController::lockedNames)
        .Length(kKinds)
        .Field("unlockedSprites", &MonsterpediaController::unlockedSprites)
        .Length(kKinds)
        .Field("unlockedNames", &MonsterpediaController::unlockedNames)
        .Length(kKinds)
        .Field("indexes", &MonsterpediaController::indexes)
        .Length(kKinds)
        .Field("grid", &MonsterpediaController::grid)
        .Required()
        .Rule("book slots", [](const MonsterpediaController& c) {
            const GameObject* grid = c.grid.Get();
            if (!grid)
                return std::string("grid is not set");
            // Goes by the list's own size, so a list of the wrong length is not read past its end
            // here.
            for (int kind = 0; kind < static_cast<int>(c.indexes.size()); ++kind) {
                const int slot = c.indexes[kind];
                if (slot < 0 || slot >= kKinds)
                    return "indexes[" + std::to_string(kind) + "] names slot " + std::to_string(slot) +
                           "; slots are 0 to " + std::to_string(kKinds - 1);
                // Show passes over a missing slot, plate or Image without a word, so this rule is
                // where such a gap is reported.
                const GameObject* s = grid->Child(slot);
                const GameObject* plate = s ? s->Child(1) : nullptr;
                if (!s || !s->GetBehaviour<Image>() || !plate || !plate->GetBehaviour<Image>())
                    return grid->Path() + " slot " + std::to_string(slot) +
                           " needs an Image and a name plate Image at its child 1";
            }
            return std::string();
        });
}

void MonsterpediaController::OnStart() {
    PopulateDex();
}

void MonsterpediaController::PopulateDex() {
    const Store& store = *Services::Get().store;
    for (int kind = 0; kind < kKinds; ++kind) {
        if (store.GetInt(keys::MonsterCaught(kind), 0) != 0)
            UnlockCharacter(kind, true);
        else
            LockCharacter(kind, true);
    }
}

// Changes the pictures only. The caught flag has to be saved separately, or PopulateDex locks the
// entry again at the next start.
void MonsterpediaController::UnlockCharacter(int index, bool shouldChange) {
    Show(index, shouldChange, unlockedSprites, unlockedNames);
}

void MonsterpediaController::LockCharacter(int index, bool shouldChange) {
    Show(index, shouldChange, lockedSprites, lockedNames);
}

void MonsterpediaController::Show(int index, bool shouldChange, const std::vector<Sprite>& pictures,
                                  const std::vector<Sprite>& names) {
    assert(index >= 0 && index < kKinds && "a monster kind or a book slot is 0 to 13");
    // True means `index` is a kind, false that it is already a slot. If indexes[2] were 7, index 2
    // would reach slot 7 with true and slot 2 with false.
    const int slot = shouldChange ? indexes[index] : index;
    // Checks the mapped slot against both lists, since it comes from scene data and is used below
    // to index them.
    assert(slot >= 0 && slot < static_cast<int>(pictures.size()) && slot < static_cast<int>(names.size()));
    GameObject* book = grid.Get();
    GameObject* s = book ? book->Child(slot) : nullptr;
    if (!s)
        return;
    if (GameObject* plate = s->Child(1))
        if (Image* image = plate->GetBehaviour<Image>())
            image->sprite = names[slot];
    if (Image* image = s->GetBehaviour<Image>())
        image->sprite = pictures[slot];
}

}  // namespace mm
