// The selling station's price board: shown near the station while it has a row to show.
#include <gtest/gtest.h>

#include "flow/ShowerByProximity.h"
#include "player/MainCharacterController.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// The board (child 0 of the display) with its title and two rows under its child 1.
struct BoardWorld : TestWorld {
    // The display stands at (5, 0, 5), away from the origin, so a distance measured from the wrong
    // point would not pass. The title is child 0 of the board, which makes the rows child 1.
    BoardWorld() {
        hero = &scene.CreateObject("Hero");
        hero->AddBehaviour<MainCharacterController>();
        GameObject& display = scene.CreateObject("Price Board");
        display.localPosition = {5, 0, 5};
        shower = &display.AddBehaviour<ShowerByProximity>();
        board = &scene.CreateObject("Board", &display);
        board->SetActive(false);
        scene.CreateObject("Title", board);
        rows = &scene.CreateObject("Rows", board);
        for (const char* name : {"Kind 0", "Kind 1"})
            scene.CreateObject(name, rows).SetActive(false);
        scene.Load();
    }
    // Moves the hero along z only, so the distance to the display is exactly the one given.
    void At(float distance) {
        hero->SetPosition(Vec3(5, 0, 5 - distance));
        Step();
    }
    GameObject* hero;
    ShowerByProximity* shower;
    GameObject* board;
    GameObject* rows;
};

TEST(PriceBoard, ShowsNearWithARowHidesFarAndStaysHiddenAfterTheSellingAreaUntilLeft) {
    struct Move {
        const char* what;
        float distance;
        int rowShown;  // -1: every row hidden
        bool hideAsIfEntering;
        bool shown;
    };
    // The moves share one world and their order matters. The limit of 4 is inclusive: 4.5 hides
    // the board and 4 does not. Rows matter when the board is about to appear, not once it is
    // shown. After DeactivateMe() it stays hidden at 1 and 2 units, and only the move out to 6
    // lets it return at 3.
    const Move moves[] = {
        {"far", 8, -1, false, false},
        {"near with nothing to show", 2, -1, false, false},
        {"a row appears while near", 2, 1, false, true},
        {"beyond 4 units", 4.5f, 1, false, false},
        {"back near", 3.9f, 0, false, true},
        {"its rows go while shown", 3, -1, false, true},
        {"at exactly 4 units", 4, -1, false, true},
        {"entering the selling area", 1, 1, true, false},
        {"still near", 2, 1, false, false},
        {"farther than 4 units", 6, 1, false, false},
        {"near again", 3, 1, false, true},
    };
    BoardWorld w;
    for (const Move& m : moves) {
        // A rowShown of -1 matches no index, so it hides both rows.
        for (int r = 0; r < w.rows->ChildCount(); ++r)
            w.rows->Child(r)->SetActive(r == m.rowShown);
        if (m.hideAsIfEntering)
            w.shower->DeactivateMe();
        w.At(m.distance);
        w.Step();
        EXPECT_EQ(w.board->ActiveSelf(), m.shown) << m.what;
    }
}

}  // namespace
}  // namespace mm::test
