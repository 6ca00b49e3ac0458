// The player's side of a capture: the offer of a monster that burst out of the grass, the choice of
// ball, the refusal with the missing-ball notice, the throw released by the throw clip, and the
// counting of the catch with its gained picture and cheer text.
#include "economy/BezierTween.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "economy/ObjectGainedController.h"
#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "monsters/CreatureController.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "player/MainCharacterController.h"
#include "presentation/HapticFeedback.h"
#include "presentation/TransformFollower.h"

namespace mm {

namespace {
constexpr float kTurn = 0.2f;
constexpr float kNoticeGrow = 0.5f;
constexpr float kNoticeShrink = 0.5f;
constexpr float kNoticeRest = 0.75f;  // from the start of the growth to the start of the shrink
constexpr float kFlight = 0.25f;
// Seconds the thrown ball stays in the scene after its flight has ended.
constexpr double kBallLeft = 0.1;
constexpr float kBallArc = 2;
constexpr float kGainedHeight = 4;
constexpr float kCheerHeight = 3;
constexpr float kCheerScale = 0.75f;
constexpr float kCheerPop = 0.3f;
constexpr float kCheerShakeDelay = 0.2f;
constexpr float kCheerLife = 1;
// The levels double as indices into hyperBalls, hyperBallsButtons and hyperballSprites, which is
// why CaptureRule wants exactly two entries in each.
constexpr int kLevel1 = 0;
constexpr int kLevel2 = 1;

int Level1Balls() {
    return HyperballController::instance ? HyperballController::instance->GetBalls() : 0;
}

int Level2Balls() {
    return Hyperball2Controller::instance ? Hyperball2Controller::instance->GetBalls() : 0;
}

bool InTutorial() {
    return GameManager::instance && GameManager::instance->AmITutorial();
}

CreatureController* Creature(const ObjectRef& monster) {
    GameObject* o = monster.Get();
    return o ? o->GetBehaviour<CreatureController>() : nullptr;
}

// Does nothing for a null object or one without an Image, so callers can pass the result of a
// child lookup unchecked.
void SetImageSprite(GameObject* o, const Sprite& sprite) {
    if (Image* picture = o ? o->GetBehaviour<Image>() : nullptr)
        picture->sprite = sprite;
}

template <class T>
std::string TwoOf(const std::vector<T>& v, const char* field) {
    return v.size() == 2 ? std::string()
                         : std::string(field) + " must hold the level-1 and the level-2 entry";
}

// Reports one fault at a time, the lists before the effects and the spawn point last. An empty
// string means the setup is complete.
std::string CaptureRule(const MainCharacterController& c) {
    for (const std::string& fault :
         {TwoOf(c.hyperBalls, "hyperBalls"), TwoOf(c.hyperBallsButtons, "hyperBallsButtons"),
          TwoOf(c.hyperballSprites, "hyperballSprites")})
        if (!fault.empty())
            return fault;
    const std::pair<const TemplateRef*, const char*> effects[] = {{&c.warningVfx, "warningVfx"},
                                                                  {&c.spawningVfx, "spawningVfx"},
                                                                  {&c.catchingVfx, "catchingVfx"},
                                                                  {&c.catchExplosionVfx, "catchExplosionVfx"},
                                                                  {&c.cheeringTextVfx, "cheeringTextVfx"}};
    for (const auto& [effect, name] : effects)
        if (!*effect)
            return std::string(name) + " is not set";
    if (!c.ballSpawn)
        return std::string("ballSpawn is not set");
    return {};
}
}  // namespace

void MainCharacterController::DescribeCapture(TypeBuilder<MainCharacterController>& t) {
    t.Operation(std::string(names::kTryCaptureMonster), &MainCharacterController::TryCaptureMonster)
        .Operation(std::string(names::kThrowBall), &MainCharacterController::ThrowBall)
        .Operation("TryToThrowTheBall", &MainCharacterController::TryToThrowTheBall)
        .Rule("the capture's balls, pictures and effects", CaptureRule);
}

void MainCharacterController::StartCatchPhase() {
    // A monster bursting out while a capture runs waits for it (StartTheCapture): the character
    // already stands, and "Idle" would cut the throw clip before it lets go of its ball.
    if (Capturing())
        return;
    if (anim)
        anim->SetTrigger(std::string(names::kIdle));
    if (rb)
        rb->SetVelocity({0, 0, 0});
}

// Makes this monster the current one and shows the capture button for it. While a capture runs,
// the monster is queued instead, and OfferWaitingMonster decides about it when that capture ends.
void MainCharacterController::StartTheCapture(GameObject& monster) {
    // Offering it now would take the place of the monster under capture, ball and all.
    if (Capturing()) {
        waitingMonsters.emplace_back(monster);
        return;
    }
    alreadyMoving = false;
    // An earlier offer that was not taken is dismissed before its reference is overwritten. The
    // same monster offered again is left alone.
    if (GameObject* previous = currentMonster.Get(); previous && previous != &monster)
        RunFromMonsterInstant(*previous);
    currentMonster = monster;
    GameObject* panel = buttons.Get();
    if (panel)
        panel->SetActive(true);
    // Called for its side effect: it picks ballIndex, which selects the button's picture below.
    // Passing false keeps a mere offer from advancing the tutorial.
    if (const CreatureController* creature = monster.GetBehaviour<CreatureController>())
        CanThrowBall(creature->myIndex, false);
    GameObject* button = panel ? panel->Child(names::kCaptureButton) : nullptr;
    if (GameObject* hint = button ? button->Child(0) : nullptr)
        hint->SetActive(InTutorial());
    if (ballIndex >= 0 && ballIndex < static_cast<int>(hyperBallsButtons.size()))
        SetImageSprite(button, hyperBallsButtons[ballIndex]);
    TurnToward(monster);
    HapticFeedback::HapticFeedbackAndroid();
    Services::Get().sound->Play(cues::kOffer);
    if (isCamera)
        CaptureFraming();
}

// Chooses ballIndex for a kind of monster and tells whether a throw is possible. Kinds from
// kFirstTier2Kind up need a level-2 ball; lower kinds use level 1 first and fall back on level 2.
// With no level-1 and three level-2 balls, a low kind gets index 1 and true.
bool MainCharacterController::CanThrowBall(int creatureIndex, bool checking) {
    const int level1 = Level1Balls();
    const int level2 = Level2Balls();
    bool result = false;
    // The index is set even when no such ball is left, so that the refusal can show the picture of
    // the ball that is missing.
    if (creatureIndex >= names::kFirstTier2Kind) {
        ballIndex = kLevel2;
        result = level2 > 0;
        // A refused press may start the level-2 ball tutorial.
        if (level2 <= 0 && checking && GameManager::instance)
            GameManager::instance->AdvanceTutorial(TutorialEvent::Tier2Refused);
    } else if (level1 > 0) {
        ballIndex = kLevel1;
        result = true;
    } else if (level2 > 0) {
        ballIndex = kLevel2;
        result = true;
    }
    if (onlyeBall) {
        ballIndex = kLevel1;
        result = result || level1 > 0;
    }
    return result;
}

// Handles the press of the capture button: it starts the throw clip, or refuses with the
// missing-ball notice. The ball itself leaves the hand later, in ThrowBall.
void MainCharacterController::TryCaptureMonster() {
    const CreatureController* creature = Creature(currentMonster);
    // Nothing is offered (it escaped, or a refused throw let it go): the press has nothing to act on.
    if (!creature) {
        if (GameObject* panel = buttons.Get())
            panel->SetActive(false);
        return;
    }
    if (CanThrowBall(creature->myIndex, true)) {
        if (throwingBall)
            return;
        // Stays set until ThrowBall runs, so further presses during the clip do not start a second
        // throw.
        throwingBall = true;
        StandStill();
        if (GameObject* panel = buttons.Get())
            panel->SetActive(false);
        if (anim)
            anim->SetTrigger(std::string(names::kCatch));
        TurnToward(creature->Object());
        HapticFeedback::HapticFeedbackAndroid();
        return;
    }
    if (anim)
        anim->SetTrigger(std::string(names::kNo));
    // The picture is the first child of the notice's first child. If ballIndex is out of range,
    // the notice keeps the picture it had.
    if (GameObject* notice = missingCanvas.Get(); notice && notice->Child(0))
        if (ballIndex >= 0 && ballIndex < static_cast<int>(hyperballSprites.size()))
            SetImageSprite(notice->Child(0)->Child(0), hyperballSprites[ballIndex]);
    PopMissingNotice();
}

void MainCharacterController::PopMissingNotice() {
    GameObject* notice = missingCanvas.Get();
    if (!notice)
        return;
    notice->SetActive(true);
    notice->localScale = Vec3(0);
    // Refused presses can come faster than a notice ends. Without this, the tweens of the earlier
    // notice would go on driving the same scale as the new pair.
    firstTween.Kill();
    secondTween.Kill();
    firstTween = TweenScale(*notice, 1, kNoticeGrow).SetEase(Ease::OutBack);
    // Both tweens are created now, and the delay keeps them apart: growth ends at 0.5 s, the
    // notice rests until 0.75 s and is hidden at 1.25 s.
    secondTween = TweenScale(*notice, 0, kNoticeShrink)
                      .SetEase(Ease::InBack)
                      .SetDelay(kNoticeRest)
                      .OnComplete([ref = ObjectRef(notice)] {
                          if (GameObject* o = ref.Get())
                              o->SetActive(false);
                      });
}

// Aims at the monster's x and z but at the character's own height, so the character turns without
// tilting. The tween is returned so that a caller can wait for the turn to end.
Tween MainCharacterController::TurnToward(const GameObject& monster) {
    const Vec3 at = monster.Position();
    return TweenLookAt(Object(), {at.x, Object().Position().y, at.z}, kTurn);
}

// Releases the ball: settles how it is paid for, sends it along its arc and starts the routine
// that waits for the hit.
void MainCharacterController::ThrowBall() {
    GameObject* monster = currentMonster.Get();
    CreatureController* creature = Creature(currentMonster);
    const GameObject* hand = ballSpawn.Get();
    // The monster may have gone since the press. Clearing throwingBall here lets the next press
    // through; otherwise both throw methods would go on refusing to start.
    if (!monster || !creature || !hand || ballIndex < 0 || ballIndex >= static_cast<int>(hyperBalls.size())) {
        throwingBall = false;
        return;
    }
    const GameObject* target = creature->endPoint.Get();
    const Vec3 end = target ? target->Position() : monster->Position();
    // Takes over from throwingBall as the mark of a running capture and stays set until
    // StopCatching.
    catchingHyperMonster = true;
    throwingBall = false;
    creature->SetBallIndex(ballIndex);
    if (captureMode == CaptureMode::Throw) {
        // Every throw catches: the ball's spending and the catch are saved together, now, and the
        // catch is shown when the ball comes back.
        DecrementBall();
        creature->BankCatch();
    } else if (BallStock* stock = StockOf(ballIndex)) {
        // The ring decides; until then the ball stays saved.
        stock->Hold(Object());
        // Remembers that a ball is on hold and of which level; StartCatchingMonsterRoutine reads
        // it at the hit.
        heldBall = ballIndex;
    }
    const Vec3 start = hand->Position();
    GameObject& ball = GetScene().Instantiate(hyperBalls[ballIndex], start, kNoRotation);
    Services::Get().sound->Play(cues::kThrow);
    // The control point lies halfway across and kBallArc above the end, whatever the height of the
    // hand. From (0, 1, 0) to (4, 0, 6) it is (2, 2, 3).
    const Vec3 middle{(start.x + end.x) / 2, end.y + kBallArc, (start.z + end.z) / 2};
    if (BezierTween* flight = BezierTween::instance)
        flight->StartBezier(ball, start, middle, end, kFlight);
    ballTarget = *monster;
    // The routine outlives this call, and the ball or the monster can be destroyed during the
    // flight, so it receives references that it checks again.
    StartRoutine(StartCatchingMonsterRoutine(ObjectRef(ball), ObjectRef(monster)));
}

// Gives nullptr for an unknown level or a controller that does not exist; ThrowBall then holds
// nothing and leaves heldBall as it is.
BallStock* MainCharacterController::StockOf(int index) {
    if (index == kLevel1)
        return HyperballController::instance ? &HyperballController::instance->Stock() : nullptr;
    if (index == kLevel2)
        return Hyperball2Controller::instance ? &Hyperball2Controller::instance->Stock() : nullptr;
    return nullptr;
}

void MainCharacterController::DecrementBall() {
    if (ballIndex <= kLevel1) {
        if (HyperballController* stock = HyperballController::instance)
            stock->RemoveBalls(1);
    } else if (Hyperball2Controller* stock = Hyperball2Controller::instance) {
        stock->RemoveBalls(1);
    }
}

Routine MainCharacterController::StartCatchingMonsterRoutine(ObjectRef ball, ObjectRef monster) {
    // The same duration as the Bezier flight, so what follows coincides with the ball's arrival.
    co_await Wait{kFlight};
    if (GameObject* thrown = ball.Get())
        GetScene().Destroy(*thrown, static_cast<float>(kBallLeft));
    HapticFeedback::HapticFeedbackAndroid();
    // The monster the ball was thrown at; if it is gone, the frame step ends the capture.
    if (CreatureController* creature = Creature(monster); creature && !StartRing(creature->Object())) {
        if (heldBall >= 0)
            RingCaught(*creature);  // a ring mode, and a monster without a ring: caught as thrown
        creature->CaptureMe();
    }
}

// Counts the catch without showing it; CaptureMonster later shows the banked crop through
// ShowBankedCrop.
void MainCharacterController::BankMonster(int index) {
    // InTutorial is true only when the manager exists, so the pointer needs no check of its own.
    if (InTutorial())
        GameManager::instance->IncMonsters();
    if (CropCountersController* counters = CropCountersController::instance)
        counters->BankCrop(index);
}

// Shows a finished catch and clears the way for the next one. The capture goes on until the gained
// picture reports back through StopCatching, or ends here when there is no such picture.
void MainCharacterController::CaptureMonster(int index) {
    // Has to come before currentMonster is cleared below, as the monster is found through it.
    if (CreatureController* creature = Creature(currentMonster))
        creature->TurnIndicatorOnOff(false);
    CropCountersController* counters = CropCountersController::instance;
    if (counters)
        counters->ShowBankedCrop(index);

    // The gained picture; walking resumes when it has reached the counter, or at once without one.
    bool gained = false;
    const GameManager* manager = GameManager::instance;
    if (manager && manager->gainedCanvas) {
        GameObject& effect = GetScene().Instantiate(manager->gainedCanvas,
                                                    Object().Position() + kUp * kGainedHeight, kNoRotation);
        if (TransformFollower* follow = effect.GetBehaviour<TransformFollower>())
            follow->SetTarget(Object());
        ObjectGainedController* controller = effect.GetBehaviour<ObjectGainedController>();
        const CropValueCell* cell = counters ? counters->FindRealCrop(index) : nullptr;
        if (controller) {
            if (GameObject* row = cell ? cell->child.Get() : nullptr)
                controller->SetTarget(*row);
            // A kind without an entry in the controller's list keeps the picture the effect was
            // made with.
            if (index >= 0 && index < static_cast<int>(controller->monsters.size()))
                SetImageSprite(effect.Child(0), controller->monsters[index]);
            StartRoutine(controller->CompleteEndVFX());
            // Kept so that StopCatching(picture) can tell this capture's picture from any other.
            capturePicture = effect;
            gained = true;
        } else {
            // Without a controller nothing would run the effect's ending, so it is removed at once
            // and the capture ends below.
            GetScene().Destroy(effect);
        }
    }
    currentMonster = {};
    ballTarget = {};
    Services::Get().sound->Play(cues::kGotcha);
    CheerText();
    FollowerAfterCatch(index);
    if (isCamera)
        RestingFraming();
    // Kept last because StopCatching may offer a waiting monster at once. Run earlier, the new
    // currentMonster would be wiped and the capture framing replaced by the resting one.
    if (!gained)
        StopCatching();
}

// Pops a cheer above the character: it grows until 0.3 s, starts shaking at 0.2 s, shrinks to
// nothing by about 0.6 s and is destroyed at 1 s.
void MainCharacterController::CheerText() {
    if (!cheeringTextVfx)
        return;
    Scene& scene = GetScene();
    GameObject& cheer =
        scene.Instantiate(cheeringTextVfx, Object().Position() + kUp * kCheerHeight, kNoRotation);
    cheer.localScale = Vec3(0);
    // The shrinking tween is created when the growth completes, so the two do not compete for the
    // scale. The reference covers a cheer destroyed in the meantime.
    TweenScale(cheer, kCheerScale, kCheerPop).SetEase(Ease::OutBack).OnComplete([ref = ObjectRef(cheer)] {
        if (GameObject* o = ref.Get())
            TweenScale(*o, 0, kCheerPop).SetEase(Ease::InBack);
    });
    TweenShakeRotation(cheer, 0.4f, Vec3(22.5f), 20, 90, true).SetDelay(kCheerShakeDelay);
    scene.Destroy(cheer, kCheerLife);
}

// Ends the capture. The flag and the picture are cleared before the queue is looked at, because
// OfferWaitingMonster makes no offer while Capturing() holds.
void MainCharacterController::StopCatching() {
    catchingHyperMonster = false;
    capturePicture = {};
    OfferWaitingMonster();
}

// Ends the capture only for the picture that belongs to it; a call for another picture has no
// effect.
void MainCharacterController::StopCatching(const GameObject& picture) {
    if (capturePicture.Get() == &picture)
        StopCatching();
}

// Settles the whole queue in order of arrival: the first monster that still exists and is within
// kEscapeDistance is offered, and the others are sent running. If the first is gone and the next
// two are in reach, the second is offered and the third runs.
void MainCharacterController::OfferWaitingMonster() {
    std::vector<ObjectRef> waiting;
    // Emptying the member first lets the loop walk a list of its own, since StartTheCapture can
    // append to waitingMonsters.
    waiting.swap(waitingMonsters);
    bool offered = false;
    for (const ObjectRef& ref : waiting) {
        GameObject* monster = ref.Get();
        if (!monster)
            continue;
        const bool inReach = glm::distance(monster->Position(), Object().Position()) <= kEscapeDistance;
        if (!offered && inReach && !Capturing()) {
            StartTheCapture(*monster);
            offered = true;
        } else {
            RunFromMonsterInstant(*monster);
        }
    }
}

void MainCharacterController::StandStill() {
    alreadyMoving = false;
    if (rb)
        rb->SetVelocity({0, 0, 0});
}

// Throws a ball of the level asked for, with no fallback to the other level. Unlike in
// TryCaptureMonster, a refusal also lets go of the monster.
void MainCharacterController::TryToThrowTheBall(int index) {
    if (throwingBall)
        return;
    GameObject* monster = currentMonster.Get();
    if (!monster) {
        if (GameObject* panel = buttons.Get())
            panel->SetActive(false);
        return;
    }
    if (CanThrowThisBall(index)) {
        if (GameObject* panel = buttons.Get())
            panel->SetActive(false);
        throwingBall = true;
        StandStill();
        // The throw clip is triggered after the turn has finished, 0.2 s later, whereas
        // TryCaptureMonster triggers it together with the turn.
        TurnToward(*monster).OnComplete([this] {
            if (anim)
                anim->SetTrigger(std::string(names::kCatch));
        });
        return;
    }
    if (CreatureController* creature = monster->GetBehaviour<CreatureController>())
        creature->TurnIndicatorOnOff(false);
    // With no current monster, a later press finds nothing to act on and just hides the buttons.
    currentMonster = {};
    if (anim)
        anim->SetTrigger(std::string(names::kNo));
    PopMissingNotice();
}

// Writes ballIndex only on success, so a refusal keeps the earlier choice. Index 1 without level-2
// balls is refused even when level-1 balls are left.
bool MainCharacterController::CanThrowThisBall(int index) {
    if (index == kLevel2 && Level2Balls() > 0) {
        ballIndex = kLevel2;
        return true;
    }
    if (index == kLevel1 && Level1Balls() > 0) {
        ballIndex = kLevel1;
        return true;
    }
    return false;
}

}  // namespace mm
