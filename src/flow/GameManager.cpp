#include "flow/GameManager.h"

#include "economy/CoinNumberController.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/SaveKeys.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "player/MainCharacterController.h"

namespace mm {

void GameManager::Describe(TypeBuilder<GameManager>& t) {
    // Its start step rewrites saved values that other start steps read, so it goes first.
    t.Name("GameManager")
        .StartFirst()
        .Field("hyperballPopUp", &GameManager::hyperballPopUp)
        .Field("creaturesPopUp", &GameManager::creaturesPopUp)
        .Field("monsterpedia", &GameManager::monsterpedia)
        .Field("monsterpediaButton", &GameManager::monsterpediaButton)
        .Field("coinParticle", &GameManager::coinParticle)
        .Field("gainedCanvas", &GameManager::gainedCanvas)
        .Field("coinSpawner", &GameManager::coinSpawner)
        .Field("dB", &GameManager::dB)
        .Field("InGameUI", &GameManager::InGameUI)
        .Field("map", &GameManager::map)
        .Field("handTutorial", &GameManager::handTutorial);
}

void GameManager::OnCreate() {
    instance = this;
    Services::Get().analytics->Initialize();
    GetScene().targetFrameRate = 60;
}

void GameManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void GameManager::OnStart() {
    SeeIfTutorialShouldStart();
    if (MainCharacterController::instance && MainCharacterController::instance->onlyeBall)
        ResetDex();
    PopulateDex();
}

bool GameManager::AmITutorial() const {
    return Services::Get().store->GetInt(keys::kTutorial, 1) == 1;
}

void GameManager::SeeIfTutorialShouldStart() {
    if (!AmITutorial())
        return;
    if (MainCharacterController::instance)
        if (GameObject* arrow = MainCharacterController::instance->arrow.Get())
            arrow->SetActive(true);
    Store& store = *Services::Get().store;
    store.SetInt(keys::kCoins, 0);
    if (CoinNumberController* coins = CoinNumberController::instance)
        coins->ResetCoins();
    store.SetInt(keys::kHyperballLvl2, 0);
    if (HyperballController* level1 = HyperballController::instance) {
        level1->RealResetballs();
        level1->SetBalls(3);
    }
    if (Hyperball2Controller* level2 = Hyperball2Controller::instance)
        level2->RealResetballs();
    if (CropCountersController* crops = CropCountersController::instance)
        crops->ResetInitialList();
    ResetDex();
    if (GameObject* hand = handTutorial.Get())
        hand->SetActive(true);
    Services::Get().analytics->Send("Started Tutorial");
}

void GameManager::ResetDex() {
    Store& store = *Services::Get().store;
    for (int n = 0; n < kCaughtRecordSize; ++n) {
        store.SetInt(keys::IndexedKey(keys::kMonsterCaught, n), 0);
        alreadyCaught[n] = false;
    }
}

void GameManager::PopulateDex() {
    const Store& store = *Services::Get().store;
    for (int n = 0; n < kCaughtRecordSize; ++n)
        alreadyCaught[n] = store.GetInt(keys::IndexedKey(keys::kMonsterCaught, n), 0) != 0;
}

bool GameManager::SeeIfItFirstTime(int index) {
    if (alreadyCaught[index])
        return false;
    Services::Get().store->SetInt(keys::IndexedKey(keys::kMonsterCaught, index), 1);
    if (GameObject* button = monsterpediaButton.Get())
        if (GameObject* badge = button->Child(0))
            badge->SetActive(true);
    alreadyCaught[index] = true;
    return true;
}

}  // namespace mm
