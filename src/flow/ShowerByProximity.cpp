/*
 * Compares the character's distance with kDistance each frame and switches the board only when
 * amIActive has to flip. That flag records which side was last acted on, not whether the board is
 * visible.
 */
#include "flow/ShowerByProximity.h"

#include <string>

#include "game/SceneNames.h"
#include "player/MainCharacterController.h"

namespace mm {

void ShowerByProximity::Describe(TypeBuilder<ShowerByProximity>& t) {
    t.Name("ShowerByProximity");
}

void ShowerByProximity::OnFrame() {
    const MainCharacterController* hero = MainCharacterController::instance;
    GameObject* board = Object().Child(names::kBoard);
    if (!hero || !board)
        return;
    const float d = glm::distance(hero->Object().Position(), Object().Position());
    // An empty board leaves the flag false, so a row activated while the character is near still
    // opens it. At exactly 4 units neither branch runs.
    if (d < kDistance && !amIActive && !Empty()) {
        amIActive = true;
        board->SetActive(true);
    } else if (d > kDistance && amIActive) {
        amIActive = false;
        board->SetActive(false);
    }
}

void ShowerByProximity::DeactivateMe() {
    if (GameObject* board = Object().Child(names::kBoard))
        board->SetActive(false);
}

bool ShowerByProximity::Empty() const {
    const GameObject* board = Object().Child(names::kBoard);
    const GameObject* rows = board ? board->Child(names::kBoardRows) : nullptr;
    if (!rows)
        return true;
    // Asked while the board is hidden, so each row's own flag is read.
    for (const ObjectRef& row : rows->Children())
        if (row && row->ActiveSelf())
            return false;
    return true;
}

}  // namespace mm
