// GameManager: selling the carried monsters at the selling area, one burst of coins per monster.
#include <cassert>
#include <string>

#include "economy/CoinNumberController.h"
#include "economy/CoinParticleController.h"
#include "economy/CropCountersController.h"
#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

namespace {
constexpr int kFewestCoins = 3;
constexpr int kMostCoinsBound = 7;  // excluded: a burst is 3 to 6 coins
// Coins spring backward along the world's forward axis, within 45° either side.
constexpr float kAngleFrom = 135;
constexpr float kAngleTo = 225;
constexpr float kThrowForward = 5;
constexpr float kThrowUp = 1;
constexpr double kBetweenMonsters = 0.1;
bool CarriesAny(const CropCountersController& crops) {
    for (const int count : crops.cropsValue)
        if (count > 0)
            return true;
    return false;
}
}  // namespace

void GameManager::DescribeSelling(TypeBuilder<GameManager>& t) {
    t.Rule("coins to sell with", [](const GameManager& g) {
        if (!g.coinSpawner)
            return std::string("coinSpawner is not set");
        const GameObject* coin = g.coinParticle.root.Get();
        if (!coin)
            return std::string("coinParticle is not set");
        if (!coin->GetBehaviour<CoinParticleController>() || !coin->GetBehaviour<RigidBody>())
            return "the coin template " + coin->Path() + " needs a CoinParticleController and a RigidBody";
        if (!g.dB || static_cast<int>(g.dB->monsterPrices.size()) != names::kKinds)
            return "dB needs a price for each of the " + std::to_string(names::kKinds) + " kinds";
        return std::string();
    });
}

void GameManager::SellAllTheMonsters() {
    // Two entries without a leave (overlapping volumes, an entry during a capture) would otherwise
    // sell the same counts twice.
    if (sellingRoutine && GetScene().IsRunning(sellingRoutine))
        return;
    sellingRoutine = StartRoutine(MakeIncCoins());
}

void GameManager::StopSellingAllTheMonsters() {
    if (sellingRoutine)
        StopRoutine(sellingRoutine);
}

Routine GameManager::MakeIncCoins() {
    CropCountersController* crops = CropCountersController::instance;
    bool ended = false;
    if (crops) {
        Random& random = Services::Get().random;
        // The cells never change once built, so walking them while the counts change is safe.
        for (const CropValueCell& cell : crops->cropValueCells) {
            const int kind = cell.realIndex;
            const int n = cell.amount;
            for (int i = 0; i < n; ++i) {
                // Only what is still carried is sold: a count never goes below 0.
                if (crops->cropsValue[kind] < 1)
                    break;
                // Counted off and its price banked in one frame, before its paying coin is thrown:
                // a stop at any moment keeps either the monster or its price, never neither.
                crops->IncrementCrop(kind, -1);
                if (CoinNumberController* counter = CoinNumberController::instance)
                    counter->BankCoins(Price(kind));
                // The last monster counted off ends the sale, even if the player leaves during its burst.
                if (!ended && !CarriesAny(*crops)) {
                    EndTheSale();
                    ended = true;
                }
                const int coins = random.Range(kFewestCoins, kMostCoinsBound);
                for (int j = 0; j < coins; ++j) {
                    ThrowCoin(kind, j == 0);
                    co_await NextFrame{};
                }
                co_await Wait{kBetweenMonsters};
            }
        }
    }
    if (!ended)
        EndTheSale();
    co_await Wait{kBetweenMonsters};
}

void GameManager::EndTheSale() {
    AdvanceTutorial(TutorialEvent::SaleEnded);
    ++timesSold;
}

int GameManager::Price(int kind) const {
    assert(!dB || (kind >= 0 && kind < static_cast<int>(dB->monsterPrices.size())));
    return dB ? dB->monsterPrices[kind] : 0;
}

void GameManager::ThrowCoin(int kind, bool real) {
    const GameObject* spawner = coinSpawner.Get();
    if (!spawner || !coinParticle)
        return;
    const float angle = Services::Get().random.Range(kAngleFrom, kAngleTo);
    GameObject& coin =
        GetScene().Instantiate(coinParticle, spawner->Position(), QuatFromEuler({0, angle, 0}));
    if (CoinParticleController* particle = coin.GetBehaviour<CoinParticleController>()) {
        particle->SetValue(Price(kind));
        if (!real)
            particle->SetReal(false);
    }
    if (RigidBody* body = coin.GetBehaviour<RigidBody>())
        body->AddVelocityChange(coin.Forward() * kThrowForward + kUp * kThrowUp);
}

}  // namespace mm
