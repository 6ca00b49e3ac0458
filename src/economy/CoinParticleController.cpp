#include "economy/CoinParticleController.h"

#include <string>

#include "economy/CoinNumberController.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "platform/Collider.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "player/MainCharacterController.h"
#include "presentation/HapticFeedback.h"

namespace mm {

void CoinParticleController::Describe(TypeBuilder<CoinParticleController>& t) {
    t.Name("CoinParticleController")
        .Operation(names::kStartMovement, &CoinParticleController::StartMovement)
        .CallsLater(names::kStartMovement);
}

void CoinParticleController::OnContactBegin(const Contact& contact) {
    if (contact.tag != names::kFloorTag || already)
        return;
    CallLater(names::kStartMovement, kRestOnFloor);
    already = true;
    // One step higher for each coin that lands soon after the last, as a burst pours out.
    Services::Get().sound->PlayRising(cues::kCoinLand, kBurstGap, cues::kCoinPitches);
}

void CoinParticleController::StartMovement() {
    const MainCharacterController* hero = MainCharacterController::instance;
    if (!hero) {
        CompleteCoinMove();
        return;
    }
    const Vec3 target = hero->Object().Position() + kUp;
    TweenMove(Object(), target, kFlight).OnComplete([this] { CompleteCoinMove(); });
}

void CoinParticleController::CompleteCoinMove() {
    if (real) {
        if (CoinNumberController* counter = CoinNumberController::instance)
            counter->LandBankedCoins(value);
        HapticFeedback::HapticFeedbackAndroid();
        Services::Get().sound->Play(cues::kCoinCount);
    }
    // Gone at this frame's end, before the next physics step, so it touches nothing more on the way.
    GetScene().Destroy(Object());
}

}  // namespace mm
