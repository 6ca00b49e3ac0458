// The scene's layout: every anchor the code walks by child index, with the children it reaches and
// what they carry, stated once from the same constants the code walks (SceneNames.h). The scene
// contract checks every anchor at load; `--describe-layout` prints the table as JSON, and
// tools/make-scene places children by it and checks the scene against it.
#pragma once

#include <array>
#include <span>
#include <string>

#include "game/LayoutAnchor.h"
#include "game/SceneNames.h"

namespace mm::layout {

using names::kBridge;

// The first entry has no path, so it tests the map itself: two children at least, the second being
// plot 1. The price display hangs from the selling area's parent, so its path drops the area's
// last index: {0, 2, 4} and {0, 2} give 0/2/0/2. That fills the 4 steps a Path can hold, and if
// kSellingArea gains a step this path has to be put together anew.
inline constexpr std::array kMapChildren{
    Child{.role = "the starting plot and more", .children = 2},
    Child{.role = "the starting field", .path = names::kStartingField},
    Child{.role = "the selling area", .path = names::kSellingArea, .tag = names::kSellingAreaTag},
    Child{.role = "the selling stall's price display",
          .path = {names::kSellingArea[0], names::kSellingArea[1], names::kPriceDisplayFromArea[0],
                   names::kPriceDisplayFromArea[1]},
          .behaviours = {"ShowerByProximity"}},
    Child{.role = "the buying area", .path = names::kBuyingArea, .tag = names::kBuyingAreasTag},
    Child{.role = "plot 1's field", .path = names::kPlot1Field},
    Child{.role = "plot 1's bridge", .path = names::kPlot1Bridge, .name = kBridge},
    Child{.role = "plot 1's first price marker", .path = names::kPlot1Price},
};

// For a plot whose child 3 is not the bridge: content at 0, 1 and 2 through `count`, the unlock
// object at 3. The ground entry has no path, so the MeshRenderer must be on the plot object
// itself.
inline constexpr std::array kPlotChildren{
    Child{.role = "its ground", .behaviours = {"MeshRenderer"}},
    Child{.role = "its content", .path = {0}, .count = names::kPlotContent},
    Child{.role = "its unlock object", .path = {names::kPlotUnlock}, .behaviours = {"EmptyPlotController"}},
};
// The bridge takes slot 3 and moves the unlock object to 4. It needs no entry here, because the
// anchor applies only once child 3 has been found under that name.
inline constexpr std::array kBridgedPlotChildren{
    Child{.role = "its ground", .behaviours = {"MeshRenderer"}},
    Child{.role = "its content", .path = {0}, .count = names::kPlotContent},
    Child{
        .role = "its unlock object", .path = {names::kPlotUnlock + 1}, .behaviours = {"EmptyPlotController"}},
};

// The kEvery step checks the label of each marker present, so marker 2 is tested at 0/2/1. No
// number of markers is fixed: an unlock object whose marker parent is empty passes.
inline constexpr std::array kUnlockChildren{
    Child{.role = "its price markers", .path = {names::kUnlockMarkers}},
    Child{.role = "a price marker's label",
          .path = {names::kUnlockMarkers, kEvery, names::kMarkerLabel},
          .behaviours = {"Text"}},
};

// Rows are children 1 and 2 (3 - 1 = 2), each with at least 5 children, and patches 1 to 4 (5 - 1
// = 4) must shake. `count` moves only the last index, so each row needs its own entry for patches;
// raising kRowsEnd alone would leave the patches of a new row unchecked. Patch 0 is covered just
// by the row's child count.
inline constexpr std::array kFieldChildren{
    Child{.role = "a wander corner", .path = {names::kWanderFrom}, .children = 1},
    Child{.role = "a row of grass",
          .path = {names::kFirstRow},
          .count = names::kRowsEnd - names::kFirstRow,
          .children = names::kPatchesEnd},
    Child{.role = "a patch that shakes",
          .path = {names::kFirstRow, names::kFirstPatch},
          .count = names::kPatchesEnd - names::kFirstPatch,
          .behaviours = {"GrassController"},
          .collider = ColliderKind::Trigger},
    Child{.role = "a patch that shakes",
          .path = {names::kFirstRow + 1, names::kFirstPatch},
          .count = names::kPatchesEnd - names::kFirstPatch,
          .behaviours = {"GrassController"},
          .collider = ColliderKind::Trigger},
    Child{.role = "the other wander corner", .path = {names::kWanderTo}, .children = 1},
};

// All of this must sit on the object that carries MainCharacterController, not on a child; the
// collider may be solid or a trigger.
inline constexpr std::array kCharacterChildren{
    Child{.role = "the character",
          .behaviours = {"RigidBody", "Animator"},
          .tag = names::kPlayerTag,
          .layer = names::kPlayerLayer,
          .collider = ColliderKind::Any},
};

// Asks only that children 0, 1 and 2 exist, for each ball in the `hyperBalls` list.
inline constexpr std::array kBallChildren{
    Child{.role = "the opening half", .path = {names::kBallLid}},
    Child{.role = "its base", .path = {names::kBallBase}},
    Child{.role = "the half shown on the way back", .path = {names::kBallBack}},
};

// The button comes before its hint at 0/0, so a missing button is reported under its own role and
// not as a missing hint.
inline constexpr std::array kCapturePanelChildren{
    Child{.role = "the capture button", .path = {names::kCaptureButton}, .behaviours = {"Image", "Button"}},
    Child{.role = "the capture button's hint", .path = {names::kCaptureButton, 0}},
};

// The picture is two levels down. A message with "child 0" means the outer object is missing, one
// with "child 0/0" the picture itself.
inline constexpr std::array kMissingNoticeChildren{
    Child{.role = "the missing ball's picture", .path = {0, 0}, .behaviours = {"Image"}},
};

// Shared by the "pop-up" and "later pop-up" anchors, so an entry added here binds all five panels
// they name.
inline constexpr std::array kPopUpChildren{
    Child{.role = "its backdrop", .path = {names::kPopUpBackdrop}, .behaviours = {"Image"}},
    Child{.role = "its panel", .path = {names::kPopUpPanel}},
};

// At least 14 entries, so that the last kind, 13, has one; a larger kKinds asks more of the scene.
// The same pop-up must also satisfy kPopUpChildren.
inline constexpr std::array kKindEntriesChildren{
    Child{.role = "one entry per kind",
          .path = {names::kPopUpPanel, names::kKindEntries},
          .children = names::kKinds},
};

// Only presence at child 0 is asked; no name or behaviour is compared.
inline constexpr std::array kBookButtonChildren{
    Child{.role = "its new-entry badge", .path = {names::kNewEntryBadge}},
};

// Rows are at 0/1, below the board. The anchor starts from ShowerByProximity, the behaviour
// kMapChildren demands at the selling stall.
inline constexpr std::array kPriceDisplayChildren{
    Child{.role = "its board", .path = {names::kBoard}},
    Child{.role = "the board's rows", .path = {names::kBoard, names::kBoardRows}},
};

// The Text must share an object with CoinNumberController, as the anchor names no field.
inline constexpr std::array kCoinCounterChildren{
    Child{.role = "the coin counter", .behaviours = {"Text"}},
};

// Checked on the objects that already carry CoinParticleController, so that behaviour is not
// listed.
inline constexpr std::array kCoinChildren{
    Child{.role = "the coin", .behaviours = {"RigidBody"}, .collider = ColliderKind::Any},
};

// Reached through GameManager's `coinParticle`, so a template without CoinParticleController is
// noticed here; the "coin" anchor, which starts from that behaviour, could not find it.
inline constexpr std::array kCoinTemplateChildren{
    Child{.role = "the coin template", .behaviours = {"CoinParticleController", "RigidBody"}},
};

// Used for both ball levels: the Text is on each controller's own object.
inline constexpr std::array kBallStockChildren{
    Child{.role = "the stock shown", .behaviours = {"Text"}},
};

// Also used for both levels, but on the object in the controller's `price` field.
inline constexpr std::array kPriceLabelChildren{
    Child{.role = "the price label", .behaviours = {"Text"}},
};

// Both children are needed by index, the badge at 0 and the marker at 1.
inline constexpr std::array kLevel1ButtonChildren{
    Child{.role = "the free badge", .path = {names::kFreeBadge}},
    Child{.role = "the tutorial marker", .path = {names::kTutorialMarker}},
};

// Shares the badge's index with level 1 but has no tutorial marker; the Image must be on the
// button itself.
inline constexpr std::array kLevel2ButtonChildren{
    Child{.role = "the free badge", .path = {names::kFreeBadge}},
    Child{.role = "the button that shows the lock", .behaviours = {"Image"}},
};

// The arrow shown is child 0, separate from the object that carries the controller.
inline constexpr std::array kArrowChildren{
    Child{.role = "the arrow shown", .path = {names::kArrowPointer}},
};

// Any object with UIShakerController therefore needs at least one child.
inline constexpr std::array kShakerChildren{
    Child{.role = "the shaken child", .path = {names::kShaken}},
};

// The follower belongs on the outer object and the Image on its child 0; swapping them fails the
// first entry.
inline constexpr std::array kGainedChildren{
    Child{.role = "the gained picture", .behaviours = {"TransformFollower"}},
    Child{.role = "its picture", .path = {names::kGainedPicture}, .behaviours = {"Image"}},
};

// Tag and Animator belong on the object with CreatureController, the MeshRenderer on its child 0.
inline constexpr std::array kMonsterChildren{
    Child{.role = "the monster", .behaviours = {"Animator"}, .tag = names::kMonsterTag},
    Child{.role = "its body, turned white in the ball",
          .path = {names::kMonsterBody},
          .behaviours = {"MeshRenderer"}},
};

// Each row joins a place to start from with one of the lists above; the spans point into those
// arrays, so they must stay at namespace scope. The two plot rows differ in `whenNot` and their
// list, so each map child from 1 on matches exactly one: a Bridge at child 3 selects the second,
// anything else the first. A plot with no child 3 also takes the first, which then reports the
// unlock object missing. Only "later pop-up" may have its fields left empty.
inline constexpr std::array kAnchors{
    Anchor{.name = "map", .carrier = "GameManager", .fields = {"map"}, .children = kMapChildren},
    Anchor{.name = "plot",
           .carrier = "GameManager",
           .fields = {"map"},
           .fromChild = 1,
           .whenChild = names::kPlotBridge,
           .whenNamed = kBridge,
           .whenNot = true,
           .children = kPlotChildren},
    Anchor{.name = "plot behind a bridge",
           .carrier = "GameManager",
           .fields = {"map"},
           .fromChild = 1,
           .whenChild = names::kPlotBridge,
           .whenNamed = kBridge,
           .children = kBridgedPlotChildren},
    Anchor{.name = "plot's unlock object", .carrier = "EmptyPlotController", .children = kUnlockChildren},
    Anchor{.name = "field", .carrier = "MonsterSpawner", .children = kFieldChildren},
    Anchor{.name = "character", .carrier = "MainCharacterController", .children = kCharacterChildren},
    Anchor{.name = "ball",
           .carrier = "MainCharacterController",
           .fields = {"hyperBalls"},
           .children = kBallChildren},
    Anchor{.name = "capture panel",
           .carrier = "MainCharacterController",
           .fields = {"buttons"},
           .children = kCapturePanelChildren},
    Anchor{.name = "missing-ball notice",
           .carrier = "MainCharacterController",
           .fields = {"missingCanvas"},
           .children = kMissingNoticeChildren},
    Anchor{.name = "pop-up",
           .carrier = "GameManager",
           .fields = {"hyperballPopUp", "creaturesPopUp", "monsterpedia"},
           .children = kPopUpChildren},
    Anchor{.name = "later pop-up",
           .carrier = "GameManager",
           .fields = {"completionPopUp", "settingsPopUp"},
           .optional = true,
           .children = kPopUpChildren},
    Anchor{.name = "new-kind pop-up",
           .carrier = "GameManager",
           .fields = {"creaturesPopUp"},
           .children = kKindEntriesChildren},
    Anchor{.name = "HUD's book button",
           .carrier = "GameManager",
           .fields = {"monsterpediaButton"},
           .children = kBookButtonChildren},
    Anchor{.name = "price display", .carrier = "ShowerByProximity", .children = kPriceDisplayChildren},
    Anchor{.name = "coin counter", .carrier = "CoinNumberController", .children = kCoinCounterChildren},
    Anchor{.name = "coin", .carrier = "CoinParticleController", .children = kCoinChildren},
    Anchor{.name = "coin template",
           .carrier = "GameManager",
           .fields = {"coinParticle"},
           .children = kCoinTemplateChildren},
    Anchor{.name = "level-1 stock", .carrier = "HyperballController", .children = kBallStockChildren},
    Anchor{.name = "level-1 price label",
           .carrier = "HyperballController",
           .fields = {"price"},
           .children = kPriceLabelChildren},
    Anchor{.name = "level-1 buy button",
           .carrier = "HyperballController",
           .fields = {"button"},
           .children = kLevel1ButtonChildren},
    Anchor{.name = "level-2 stock", .carrier = "Hyperball2Controller", .children = kBallStockChildren},
    Anchor{.name = "level-2 price label",
           .carrier = "Hyperball2Controller",
           .fields = {"price"},
           .children = kPriceLabelChildren},
    Anchor{.name = "level-2 buy button",
           .carrier = "Hyperball2Controller",
           .fields = {"button"},
           .children = kLevel2ButtonChildren},
    Anchor{.name = "tutorial arrow", .carrier = "TutorialArrowController", .children = kArrowChildren},
    Anchor{.name = "shaking control", .carrier = "UIShakerController", .children = kShakerChildren},
    Anchor{.name = "monster", .carrier = "CreatureController", .children = kMonsterChildren},
    Anchor{.name = "gained picture", .carrier = "ObjectGainedController", .children = kGainedChildren},
};

// The table as JSON, for tools/make-scene and whoever builds a scene.
std::string DescribeLayout();

}  // namespace mm::layout
