// Every name the game's code and the scene must agree on: tags, layers, animator triggers, clips,
// operations called by name, object names, and the child paths the code walks. The layout table
// (SceneLayout.h) states what the scene must hold from these same constants, so a moved or renamed
// object is found at load.
//
// [SECTION] tags
// [SECTION] layers (by name, and the two the code uses by number)
// [SECTION] animator triggers
// [SECTION] clips played by name
// [SECTION] operations called by name after a delay, or bound to buttons
// [SECTION] object names
// [SECTION] children of a plot (map child 1 on)
// [SECTION] where the bot finds a plot's field
// [SECTION] child paths under GameManager.map
// [SECTION] children of a monster field (a spawner)
// [SECTION] children of a capture ball, a monster, the capture panel and the missing-ball notice
// [SECTION] the capture ring, the companion and the allies' door
// [SECTION] selling, the area triggers and the pop-up panels
// [SECTION] the shop's buttons, the tutorial arrow, a shaking control and the gained picture
#pragma once

#include <array>
#include <string_view>

namespace mm::names {

// Monster kinds 0..13; kinds from kFirstTier2Kind on need a level-2 ball.
inline constexpr int kKinds = 14;
inline constexpr int kFirstTier2Kind = 4;

// The templates the UI's pictures are drawn from: "Monster 3", "Ball Lvl1".
inline constexpr std::string_view kMonsterTemplatePrefix = "Monster ";
inline constexpr std::string_view kBallTemplatePrefix = "Ball Lvl";
inline constexpr int kBallLevels = 2;

// [SECTION] tags
inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kMonsterTag = "Monster";
inline constexpr std::string_view kSellingAreaTag = "SellingArea";
inline constexpr std::string_view kBuyingAreasTag = "BuyingAreas";
inline constexpr std::string_view kFloorTag = "Floor";

// [SECTION] layers (by name, and the two the code uses by number)
inline constexpr std::string_view kFloorLayer = "Floor";
inline constexpr std::string_view kPlayerLayer = "Player";
inline constexpr int kDefaultLayer = 0;
inline constexpr int kMonsterLayer = 6;

// [SECTION] animator triggers
inline constexpr std::string_view kMove = "Move";
inline constexpr std::string_view kIdle = "Idle";
inline constexpr std::string_view kCatch = "Catch";
inline constexpr std::string_view kNo = "No";
inline constexpr std::string_view kHappy = "Happy";
inline constexpr std::string_view kWalk = "Walk";
inline constexpr std::string_view kAction = "Action";
inline constexpr std::string_view kOpen = "Open";
inline constexpr std::string_view kClose = "Close";

// [SECTION] clips played by name
inline constexpr std::string_view kRunLegacy = "RunLegacy";
inline constexpr std::string_view kIdleLegacy = "IdleLegacy";
inline constexpr std::string_view kJumpLegacy = "JumpLegacy";

// [SECTION] operations called by name after a delay, or bound to buttons
inline constexpr std::string_view kStartMovement = "StartMovement";
inline constexpr std::string_view kIncBalls = "IncBalls";
inline constexpr std::string_view kDoTHeTing = "DoTHeTing";
inline constexpr std::string_view kStartFollower = "StartFollower";
inline constexpr std::string_view kTryCaptureMonster = "TryCaptureMonster";
inline constexpr std::string_view kThrowBall = "ThrowBall";  // the throw clip's release event
inline constexpr std::string_view kFootstep = "Footstep";    // the walk clip's events, a foot down
// The pop-up panels' controls.
inline constexpr std::string_view kDeactivateHyperballPopUp = "DeactivateHyperballPopUp";
inline constexpr std::string_view kDeactivateCreaturePopUp = "DeactivateCreaturePopUp";
inline constexpr std::string_view kDeactivateCompletionPopUp = "DeactivateCompletionPopUp";
inline constexpr std::string_view kActivateMonsterpedia = "ActivateMonsterpedia";
inline constexpr std::string_view kDeactivateMonsterpedia = "DeactivateMonsterpedia";

// [SECTION] object names
inline constexpr std::string_view kBridge = "Bridge";

// [SECTION] children of a plot (map child 1 on)
inline constexpr int kPlotContent = 3;    // children 0 to 2, shown while the plot is open
inline constexpr int kPlotBridge = 3;     // the bridge, when the child there is named kBridge
inline constexpr int kPlotUnlock = 3;     // the unlock object, one further behind a bridge
inline constexpr int kUnlockMarkers = 0;  // child of the unlock object: its price markers
inline constexpr int kMarkerLabel = 1;    // child of a price marker: its Text

// [SECTION] where the bot finds a plot's field
// Child kPlotMeadow of a plot (map child 1 on), then its child kMeadowField.
inline constexpr int kPlotMeadow = 2;
inline constexpr int kMeadowField = 2;

// [SECTION] child paths under GameManager.map
inline constexpr std::array kStartingField{0, 1, 0};
inline constexpr std::array kSellingArea{0, 2, 4};
inline constexpr std::array kBuyingArea{0, 3, 13};
inline constexpr std::array kPlot1Price{1, kPlotUnlock + 1, kUnlockMarkers, 0};  // plot 1 is behind a bridge
inline constexpr std::array kPlot1Field{1, kPlotMeadow, kMeadowField};
inline constexpr std::array kPlot1Bridge{1, kPlotBridge};

// [SECTION] children of a monster field (a spawner)
inline constexpr int kWanderFrom = 0;  // its last child is one corner of the wander area
inline constexpr int kFirstRow = 1;    // rows of grass 1 and 2
inline constexpr int kRowsEnd = 3;
inline constexpr int kFirstPatch = 1;  // patches 1 to 4 of a row can shake; 0 never does
inline constexpr int kPatchesEnd = 5;
inline constexpr int kWanderTo = 3;      // its first child is the other corner
inline constexpr int kFirstMonster = 4;  // released monsters follow the rows

// [SECTION] children of a capture ball, a monster, the capture panel and the missing-ball notice
inline constexpr int kBallLid = 0;        // swings open; the monster is drawn into it
inline constexpr int kBallBase = 1;       // set level when the ball opens
inline constexpr int kBallBack = 2;       // shown on the way back
inline constexpr int kMonsterBody = 0;    // its renderer turns white in the ball
inline constexpr int kRightArea = 1;      // of the capture image's parent: the ring's hit arc
inline constexpr int kCaptureButton = 0;  // of the panel; its child 0 is the tutorial hint

// [SECTION] the capture ring, the companion and the allies' door
inline constexpr int kRingArrow = 1;        // of the ring (the capture image's grandparent): the arrow pivot
inline constexpr int kRingHint = 2;         // of the ring: the hint shown during the tutorial
inline constexpr int kCompanionModel = 0;   // of the companion: its renderer and its own jump
inline constexpr int kDoorFacingPoint = 4;  // of an allies' door: the point the allies face

// [SECTION] selling, the area triggers and the pop-up panels
// From a selling area's parent: the stall's price display, which carries ShowerByProximity.
inline constexpr std::array kPriceDisplayFromArea{0, 2};
// Under the price display: the board at child 0, and the board's rows at its child 1.
inline constexpr int kBoard = 0;
inline constexpr int kBoardRows = 1;
// Every pop-up panel object: a screen-wide backdrop image at child 0, the panel at child 1.
inline constexpr int kPopUpBackdrop = 0;
inline constexpr int kPopUpPanel = 1;
// The new-kind panel's child holding one entry per kind (entry k shows kind k).
inline constexpr int kKindEntries = 2;
// The book's HUD button: its new-entry badge.
inline constexpr int kNewEntryBadge = 0;
// Children of the HUD root shown by ActivateCoins and ActivateCrops, and those ActivateCrops hides
// below the latter.
inline constexpr int kHudCoins = 0;
inline constexpr int kHudCrops = 5;
inline constexpr std::array kHudCropsHidden{1, 2, 3};

// [SECTION] the shop's buttons, the tutorial arrow, a shaking control and the gained picture
inline constexpr int kFreeBadge = 0;       // of a ball's buy button
inline constexpr int kTutorialMarker = 1;  // of the level-1 buy button
inline constexpr int kArrowPointer = 0;    // of the tutorial arrow: what is shown and turned
inline constexpr int kShaken = 0;          // of a UIShakerController's object
inline constexpr int kGainedPicture = 0;   // of the picture that rises from a catch

}  // namespace mm::names
