// The game-flow controller: start-up and the tutorial check, the map of plots, the saved caught-kinds
// record, the tutorial query that many classes ask, selling (GameManagerSelling.cpp) and the pop-up
// panels (GameManagerPanels.cpp).
#pragma once

#include <array>
#include <span>

#include "game/GameMegaDatabase.h"
#include "game/TutorialTable.h"
#include "platform/Behaviour.h"

namespace mm {

class TutorialArrowController;

class GameManager : public BehaviourOf<GameManager> {
public:
    static inline GameManager* instance = nullptr;
    static constexpr int kCaughtRecordSize = 16;

    ObjectRef hyperballPopUp;
    ObjectRef creaturesPopUp;
    ObjectRef monsterpedia;
    ObjectRef completionPopUp;     // the end of the meadow's celebration; none in a scene without it
    ObjectRef settingsPopUp;       // the player's switches; none in a scene without it
    ObjectRef monsterpediaButton;  // child 0 is the new-entry badge
    TemplateRef coinParticle;
    TemplateRef gainedCanvas;
    TemplateRef unlockVfx;  // the burst over a plot as it opens; none in a scene without it
    ObjectRef coinSpawner;
    const GameMegaDatabase* dB = nullptr;
    std::array<bool, kCaughtRecordSize> alreadyCaught{};
    ObjectRef InGameUI;
    ObjectRef map;  // its children are the plots
    RoutineHandle sellingRoutine;
    ObjectRef handTutorial;
    int timesSold = 0;
    int timesCaught = 0;
    bool secondLevelHyperballs = false;

    [[gnu::cold]] static void Describe(TypeBuilder<GameManager>& t);

    void OnCreate() override;
    void OnStart() override;

    bool AmITutorial() const;
    bool AmISecondLevelBallsTutorial() const { return secondLevelHyperballs; }
    int GetTimesCaught() const { return timesCaught; }
    // Records a catch of `index` (0..15); true when it is the first catch of that kind.
    bool SeeIfItFirstTime(int index);
    // Opens plot `index` once it is paid for: it springs up, is stored as unlocked and puts the
    // plots it names up for sale.
    void CreateThePlot(int index);

    // --- selling ---
    // Sells every carried monster, one burst of coins each, while the character stays in the
    // selling area. A second call while a sale runs does nothing more.
    void SellAllTheMonsters();
    void StopSellingAllTheMonsters();

    // --- pop-up panels: a backdrop (child 0) fades in while the panel (child 1) grows ---
    void ActivateHyperballPopUp();
    void DeactivateHyperballPopUp();
    // Shows only kind `index`'s entry (child `index` of the panel's child 2).
    void ActivateCreaturePopUp(int index);
    void DeactivateCreaturePopUp();
    void FinishCreaturePopUp();
    void ActivateCompletionPopUp();
    void DeactivateCompletionPopUp();
    void ActivateMonsterpedia();
    void DeactivateMonsterpedia();
    // The world stands still while the settings panel is open; the panel moves on a clock of its own.
    void ActivateSettings();
    void DeactivateSettings();
    void ActivateCrops();
    void ActivateCoins();

    // --- the tutorials (GameManagerTutorial.cpp) ---
    // Something happened that a tutorial may move on from: the first transition of the table for
    // `event` whose guard holds fires. `argument` is the kind caught or the plot opened.
    void AdvanceTutorial(TutorialEvent event, int argument = 0);
    void TutorialSellingPhase();
    void TutorialUnlockingPhase();
    void TutorialCatchingPhase();
    void TutorialBuyngPhase();
    void TutorialSecondSellingPhase();
    void FinishTutorial();
    void FinishMiniTutorialLvl2();
    // Counts a capture made during the tutorial.
    void IncMonsters();
    bool CheckIfFirstTimeCatchingTier2Monster() const;
    // The main tutorial's state, read from the flag and the arrow's target.
    TutorialState CurrentTutorialState() const;
    // The object at a child path under `map` (the paths of SceneNames.h), or nullptr.
    GameObject* MapChild(std::span<const int> path) const;

private:
    [[gnu::cold]] static void DescribeSelling(TypeBuilder<GameManager>& t);
    [[gnu::cold]] static void DescribePanels(TypeBuilder<GameManager>& t);
    Routine MakeIncCoins();
    // The tutorial's step after a sale, and the count of sales.
    void EndTheSale();
    int Price(int kind) const;
    void ThrowCoin(int kind, bool real);
    void FinishHyperballPopUo();
    void DeactivateChildren();
    // The hand hint ("Drag to walk") asks for what a pop-up over the meadow does not allow: while
    // any pop-up's backdrop is up it is left undrawn, and drawn again once none is. Whether it is
    // shown at all stays the tutorial's and the first step's to decide.
    void CoverHandHint();

    struct TutorialTransition;
    static std::span<const TutorialTransition> TutorialTransitions();
    // Shows the arrow pointing at the target of `state`. `ready` sets canI, as every phase but the
    // first does; `showPointer` shows its child 0, as the two selling phases do.
    void PointArrowAt(TutorialState state, bool ready, bool showPointer);
    // Both tutorials end with the arrow hidden and back at rest on the character.
    void PutArrowAway();
    void SeeIfTutorialShouldStart();
    void ResetDex();
    void PopulateDex();
    void PopulateMap();
    void OpenPaidPlots();
    void ResetMap();
    void CreateUnlockedPlot(int index);
    void CreateLockedPlot(int index);
    // CreateLockedPlot for a plot that a purchase puts up for sale: its sign, newly shown, pops in.
    void PopSign(int index);
    void CreateMegaLockedPlot(int index);
    GameObject* Plot(int index) const;  // plot `index` of the map, never the starting plot
};

}  // namespace mm
