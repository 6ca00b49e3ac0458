/*
 * Puts a playable game together and runs it a frame at a time. Build fills the scene with systems
 * and objects, Begin attaches the save, analytics, haptics and sound settings and then loads the
 * scene, and Step advances it; they are called in that order. Sound output comes later and in
 * pieces through SoundAhead, so the game can already be stepping on the sound object the services
 * started with. The scene and the services are shared by nearly every method, and a false return
 * from Build or Begin means setup stopped partway.
 */
#include "app/Game.h"

#include <filesystem>

#include "content/DataAssetLoader.h"
#include "content/SceneContract.h"
#include "content/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/SceneNames.h"
#include "platform/AnalyticsFile.h"
#include "platform/MixerSound.h"
#include "platform/PhysicsWorld.h"
#include "platform/PlatformTypes.h"
#include "platform/ServicesFlush.h"
#include "platform/SqliteStore.h"
#include "platform/Tweens.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"
#include "presentation/PlayerSettings.h"
#ifdef __ANDROID__
#include "platform/AndroidHaptics.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/WebHaptics.h"
#else
#include "platform/ControllerHaptics.h"
#endif

namespace mm {

Game::Game(const Options& o) : options(o), services(o.seed), scene(std::make_unique<Scene>()) {
    services.log.echo = true;
}

Game::~Game() {
    // The scene goes first, while the services and the database its objects were loaded with still
    // exist, whatever order the members are declared in.
    scene.reset();
}

bool Game::Build(std::string& error) {
    scene->AddSystem<UiSystem>(Stage::Input);
    scene->AddSystem<PhysicsWorld>(Stage::Physics, *scene);
    scene->AddSystem<Tweens>(Stage::Tweens, options.seed);
    RegisterPlatformTypes(TypeRegistry::instance());
    RegisterGameTypes(TypeRegistry::instance());
    // Loaded ahead of the scene because the loader is handed a pointer to it, under the name scene
    // data refers to.
    if (!LoadGameMegaDatabase(options.dataPath, database, error))
        return false;
    SceneLoader loader(*scene, TypeRegistry::instance(), {{"GameMegaDatabase", &database}});
    if (!loader.LoadFile(options.scenePath, error))
        return false;
    if (!CheckSceneContract(*scene, error)) {
        error = options.scenePath + ": " + error;
        return false;
    }
    scene->AddSystem<ServicesFlush>(Stage::EndOfFrame);
    // Applied after loading, so it replaces the mode the scene file gave; without a tagged player
    // carrying the controller it has no effect.
    if (options.captureMode)
        if (GameObject* player = scene->FindWithTag(names::kPlayerTag))
            if (auto* character = player->GetBehaviour<MainCharacterController>())
                character->captureMode = *options.captureMode;
    return true;
}

bool Game::Begin(std::string& error) {
    const std::filesystem::path save = options.savePath.empty() ? DefaultSavePath() : options.savePath;
    SqliteStore::Settings settings;
    settings.game = kGameName;
    if (!options.recordPath.empty() &&
        !(recorder = InputRecorder::Open(options.recordPath, options.seed, error)))
        return false;
    auto opened = SqliteStore::Open(save, services.log, error, settings);
    if (!opened.store) {
        // Lets the caller tell a save held elsewhere from other failures to open.
        saveInUse = opened.inUse;
        return false;
    }
    // The store moves into the services before analytics is built, which takes a reference to it
    // there.
    services.store = std::move(opened.store);
    // With no save there is nowhere to keep analytics either; the events stay in memory.
    if (opened.persistent)
        services.analytics = std::make_unique<AnalyticsFile>(save.parent_path() / "analytics.jsonl",
                                                             *services.store, services.log);
    if (!options.headless) {
#ifdef __ANDROID__
        services.haptics = std::make_unique<AndroidHaptics>();
#elif defined(__EMSCRIPTEN__)
        services.haptics = std::make_unique<WebHaptics>();
#else
        services.haptics = std::make_unique<ControllerHaptics>();
#endif
    }
    SoundBank::Define(*services.sound);
    services.sound->SetMusic(std::string(cues::kMeadowMusic));
    PlayerSettings::Apply();
    scene->Load();
    return true;
}

void Game::Step(float dt) {
    // The sound clock gets the number of the frame about to run, but the time before dt is added;
    // the recorder below stamps the same frame with dt included, so 2.0 s and a 0.5 s step give
    // 2.5.
    services.sound->SetClock(scene->FrameCount() + 1, scene->UnpausedTime());
    if (recorder)
        recorder->Frame(scene->UnpausedTime() + dt, services.input);
    scene->Step(dt);
}

void Game::OpenSound() {
    auto opened = MixerSound::Open(services.log);
    if (!opened)
        return;
    // A plain pointer to the mixer that services.sound will own; it holds only until that is
    // replaced.
    mixer = opened.get();
    mixer->SetClipSource([rate = mixer->Rate()](const std::string& cue,
                                                int pitch) { return SoundBank::DrawCue(cue, pitch, rate); },
                         SoundBank::Cues());
    // Must precede the assignment, which destroys the old sound object being taken over from.
    opened->TakeOver(*services.sound);
    services.sound = std::move(opened);
}

void Game::SoundAhead() {
    if (!soundOpened) {
        // Set before the attempt, so a failed open is not retried and later calls return at the
        // mixer check.
        soundOpened = true;
        OpenSound();
        return;
    }
    if (!mixer)
        return;
    if (!musicDrawn) {
        // One music step per call spreads the drawing over many calls; cues are drawn ahead only
        // once the loop is done.
        if (!music)
            music = std::make_unique<SoundBank::MusicDrawing>(mixer->Rate());
        if (music->Step()) {
            const std::vector<float> loop = music->Take();
            music.reset();
            musicDrawn = true;
            mixer->AddLoop(std::string(cues::kMeadowMusic), loop);
        }
        return;
    }
    mixer->DrawAhead();
}

void Game::PutAway(bool away) {
    if (away == putAway)
        return;
    putAway = away;
    services.sound->SetPaused(away);
    if (away) {
        // A phone may end a game in the background without a word: the save is made whole now.
        services.analytics->Flush();
        services.store->Commit();
        // Blocks until the commit is written, so it comes last.
        services.store->WaitUntilWritten();
    }
}

void Game::Shutdown() {
    services.Finish();
}

}  // namespace mm
