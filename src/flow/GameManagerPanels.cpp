// GameManager: the pop-up panels (the ball shop, the new-kind pop-up, the collection book, the
// meadow's completion and the settings) and two small HUD steps. Each panel object holds a screen-wide
// backdrop at child 0 and the panel at child 1; opening fades the backdrop in while the panel grows from
// nothing, closing reverses it.
#include <functional>
#include <string>

#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Tween.h"

namespace mm {

namespace {
constexpr float kPopUpDuration = 0.25f;
constexpr float kBookDuration = 0.4f;
constexpr Color kBackdropShown{0, 0, 0, 0.3411765f};
constexpr Color kBackdropHidden{0, 0, 0, 0};
using names::kKindEntries;
using names::kNewEntryBadge;
using names::kPopUpBackdrop;
using names::kPopUpPanel;

GameObject* ChildOf(const ObjectRef& parent, int index) {
    const GameObject* o = parent.Get();
    return o ? o->Child(index) : nullptr;
}

// A pop-up that pauses the world moves on the scene's unpaused clock.
enum class Clock { Game, Unpaused };

Tween On(Clock clock, Tween tween) {
    return clock == Clock::Unpaused ? tween.SetUnpaused() : tween;
}

// Fades the backdrop's image to `to`; a fade still running from the other direction is dropped.
void FadeBackdrop(GameObject* backdrop, Color to, float duration, Clock clock = Clock::Game) {
    Image* image = backdrop ? backdrop->GetBehaviour<Image>() : nullptr;
    if (!image)
        return;
    KillTweens(*backdrop);
    On(clock, TweenColor(
                  *backdrop, [image] { return image->color; }, [image](Color c) { image->color = c; }, to,
                  duration));
}

// Grows or shrinks the panel; `done`, a step of `owner`, runs when it has got there. A move still
// running the other way is dropped, so a close that is overtaken by an open cannot shut the panel
// afterwards.
void ScalePanel(GameObject* panel, float to, float duration, GameObject* owner = nullptr,
                std::function<void()> done = {}, Clock clock = Clock::Game) {
    if (!panel)
        return;
    KillTweens(*panel);
    Tween tween = On(clock, TweenScale(*panel, to, duration));
    if (owner && done)
        tween.SetOwner(*owner).OnComplete(std::move(done));
}

void Open(GameObject* backdrop, GameObject* panel, float duration, Clock clock = Clock::Game) {
    if (panel)
        panel->localScale = Vec3(0);
    if (backdrop)
        if (Image* image = backdrop->GetBehaviour<Image>())
            image->color = kBackdropHidden;
    ScalePanel(panel, 1, duration, nullptr, {}, clock);
    FadeBackdrop(backdrop, kBackdropShown, duration, clock);
}

// Shrinks the panel away and fades the backdrop out; `done`, a step of `owner`, runs once the
// panel is gone.
void Close(const ObjectRef& popUp, float duration, GameObject& owner, std::function<void()> done,
           Clock clock = Clock::Game) {
    ScalePanel(ChildOf(popUp, kPopUpPanel), 0, duration, &owner, std::move(done), clock);
    FadeBackdrop(ChildOf(popUp, kPopUpBackdrop), kBackdropHidden, duration, clock);
}

// The end of a pop-up's close: hidden, its panel full size again for the next opening.
void Shut(const ObjectRef& popUp) {
    if (GameObject* o = popUp.Get()) {
        o->SetActive(false);
        if (GameObject* panel = o->Child(kPopUpPanel))
            panel->localScale = Vec3(1);
    }
}

// Draws, or leaves undrawn, every picture and text at and below `o`; what is active is left alone.
void SetDrawn(GameObject& o, bool drawn) {
    if (Image* image = o.GetBehaviour<Image>())
        image->SetEnabled(drawn);
    if (Text* text = o.GetBehaviour<Text>())
        text->SetEnabled(drawn);
    for (int i = 0; i < o.ChildCount(); ++i)
        SetDrawn(*o.Child(i), drawn);
}

}  // namespace

void GameManager::CoverHandHint() {
    GameObject* hand = handTutorial.Get();
    if (!hand)
        return;
    bool covered = false;
    for (const ObjectRef* popUp :
         {&hyperballPopUp, &creaturesPopUp, &monsterpedia, &completionPopUp, &settingsPopUp})
        if (const GameObject* backdrop = ChildOf(*popUp, kPopUpBackdrop))
            covered = covered || backdrop->ActiveInHierarchy();
    SetDrawn(*hand, !covered);
}

void GameManager::DescribePanels(TypeBuilder<GameManager>& t) {
    t.Operation("ActivateHyperballPopUp", &GameManager::ActivateHyperballPopUp)
        .Operation(names::kDeactivateHyperballPopUp, &GameManager::DeactivateHyperballPopUp)
        .Operation("ActivateCreaturePopUp", &GameManager::ActivateCreaturePopUp)
        .Operation(names::kDeactivateCreaturePopUp, &GameManager::DeactivateCreaturePopUp)
        .Operation("FinishCreaturePopUp", &GameManager::FinishCreaturePopUp)
        .Operation(names::kActivateMonsterpedia, &GameManager::ActivateMonsterpedia)
        .Operation(names::kDeactivateMonsterpedia, &GameManager::DeactivateMonsterpedia)
        .Operation("ActivateCompletionPopUp", &GameManager::ActivateCompletionPopUp)
        .Operation(names::kDeactivateCompletionPopUp, &GameManager::DeactivateCompletionPopUp)
        .Operation("ActivateSettings", &GameManager::ActivateSettings)
        .Operation("DeactivateSettings", &GameManager::DeactivateSettings)
        .Operation("ActivateCrops", &GameManager::ActivateCrops)
        .Operation("ActivateCoins", &GameManager::ActivateCoins);
}

void GameManager::ActivateHyperballPopUp() {
    GameObject* shop = hyperballPopUp.Get();
    if (!shop)
        return;
    shop->SetActive(true);
    if (HyperballController* level1 = HyperballController::instance)
        level1->UpdateHyperBallPopUp();
    if (Hyperball2Controller* level2 = Hyperball2Controller::instance)
        level2->UpdateHyperball2();
    Open(shop->Child(kPopUpBackdrop), shop->Child(kPopUpPanel), kPopUpDuration);
    CoverHandHint();
    Services::Get().sound->Play(cues::kPopUpOpen);
}

void GameManager::DeactivateHyperballPopUp() {
    Services::Get().sound->Play(cues::kPopUpClose);
    Close(hyperballPopUp, kPopUpDuration, Object(), [this] { FinishHyperballPopUo(); });
}

void GameManager::FinishHyperballPopUo() {
    Shut(hyperballPopUp);
    CoverHandHint();
}

void GameManager::ActivateCreaturePopUp(int index) {
    GameObject* popUp = creaturesPopUp.Get();
    if (!popUp)
        return;
    GameObject* panel = popUp->Child(kPopUpPanel);
    if (GameObject* entries = panel ? panel->Child(kKindEntries) : nullptr)
        for (int i = 0; i < entries->ChildCount(); ++i)
            entries->Child(i)->SetActive(i == index);
    popUp->SetActive(true);
    Open(popUp->Child(kPopUpBackdrop), panel, kPopUpDuration);
    CoverHandHint();
    Services::Get().sound->Play(cues::kNewKind);
}

void GameManager::DeactivateCreaturePopUp() {
    Services::Get().sound->Play(cues::kPopUpClose);
    Close(creaturesPopUp, kPopUpDuration, Object(), [this] { FinishCreaturePopUp(); });
}

void GameManager::FinishCreaturePopUp() {
    Shut(creaturesPopUp);
    CoverHandHint();
}

void GameManager::ActivateCompletionPopUp() {
    GameObject* popUp = completionPopUp.Get();
    if (!popUp)
        return;
    popUp->SetActive(true);
    Open(popUp->Child(kPopUpBackdrop), popUp->Child(kPopUpPanel), kPopUpDuration);
    CoverHandHint();
}

void GameManager::DeactivateCompletionPopUp() {
    Close(completionPopUp, kPopUpDuration, Object(), [this] {
        Shut(completionPopUp);
        CoverHandHint();
    });
}

void GameManager::ActivateSettings() {
    GameObject* popUp = settingsPopUp.Get();
    if (!popUp)
        return;
    popUp->SetActive(true);
    Open(popUp->Child(kPopUpBackdrop), popUp->Child(kPopUpPanel), kPopUpDuration, Clock::Unpaused);
    CoverHandHint();
    Services::Get().sound->Play(cues::kPopUpOpen);
    GetScene().PauseWorld(true);
}

void GameManager::DeactivateSettings() {
    Services::Get().sound->Play(cues::kPopUpClose);
    Close(
        settingsPopUp, kPopUpDuration, Object(),
        [this] {
            Shut(settingsPopUp);
            CoverHandHint();
            GetScene().PauseWorld(false);
        },
        Clock::Unpaused);
}

void GameManager::ActivateMonsterpedia() {
    GameObject* panel = ChildOf(monsterpedia, kPopUpPanel);
    if (panel) {
        panel->localScale = Vec3(0);
        panel->SetActive(true);
    }
    ScalePanel(panel, 1, kBookDuration);
    Services::Get().sound->Play(cues::kPopUpOpen);
    if (GameObject* badge = ChildOf(monsterpediaButton, kNewEntryBadge))
        badge->SetActive(false);
    if (GameObject* backdrop = ChildOf(monsterpedia, kPopUpBackdrop)) {
        backdrop->SetActive(true);
        if (Image* image = backdrop->GetBehaviour<Image>())
            image->color = kBackdropHidden;
        FadeBackdrop(backdrop, kBackdropShown, kBookDuration);
    }
    CoverHandHint();
}

void GameManager::DeactivateMonsterpedia() {
    Services::Get().sound->Play(cues::kPopUpClose);
    Close(monsterpedia, kBookDuration, Object(), [this] { DeactivateChildren(); });
}

void GameManager::DeactivateChildren() {
    for (int child : {kPopUpBackdrop, kPopUpPanel})
        if (GameObject* o = ChildOf(monsterpedia, child))
            o->SetActive(false);
    CoverHandHint();
}

void GameManager::ActivateCrops() {
    GameObject* crops = ChildOf(InGameUI, names::kHudCrops);
    if (!crops)
        return;
    crops->SetActive(true);
    for (int child : names::kHudCropsHidden)
        if (GameObject* c = crops->Child(child))
            c->SetActive(false);
}

void GameManager::ActivateCoins() {
    if (GameObject* coins = ChildOf(InGameUI, names::kHudCoins))
        coins->SetActive(true);
}

}  // namespace mm
