// One running game: its services and its scene, built in two steps so that every check of the
// input happens before anything is written to the save.
#pragma once

#include <memory>
#include <string>

#include "app/InputRecorder.h"
#include "app/Options.h"
#include "game/GameMegaDatabase.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "presentation/SoundBank.h"

namespace mm {

class MixerSound;

class Game {
public:
    explicit Game(const Options& options);
    ~Game();

    // Builds the scene from its files and checks its contract; false with `error` set when they
    // are not valid. Nothing is written anywhere before Begin.
    bool Build(std::string& error);
    // Opens the save, analytics and the recording, then runs the scene's creation and start steps;
    // false with `error` set when the save path cannot be a save file, another game is playing on
    // it (SaveInUse) or the recording cannot be written.
    bool Begin(std::string& error);
    bool SaveInUse() const { return saveInUse; }
    // One frame, with the input the runner has just fed (recorded first, when asked to).
    void Step(float dt);
    // A clean stop: what is left of the frame is flushed as every frame's end flushes it.
    void Shutdown();

    // A little more of the sound, after a frame, once the first is up, so that none of it delays
    // the first and no frame waits for all of it: the first call opens the audio device beside the
    // window (without one the game stays silent, one log line) and keeps what was asked for before,
    // as if it had been open; the next ones draw the music a few notes at a time, then the cues'
    // clips one a frame. A cue asked for before its clip is drawn is drawn then.
    void SoundAhead();
    // Put away (hidden, minimised, unfocused, in the background) no frame is stepped and the audio
    // holds; the save is on disk before this returns. Back again, play goes on where it stopped.
    void PutAway(bool away);
    bool IsPutAway() const { return putAway; }

    Scene& GetScene() { return *scene; }
    Services& GetServices() { return services; }
    InputRecorder* Recorder() { return recorder.get(); }

private:
    void OpenSound();

    Options options;
    Services services;          // declared before the scene: behaviours use it until the scene is gone
    GameMegaDatabase database;  // the scene refers to it
    std::unique_ptr<Scene> scene;
    std::unique_ptr<InputRecorder> recorder;
    MixerSound* mixer = nullptr;                     // services.sound, when a device is open
    std::unique_ptr<SoundBank::MusicDrawing> music;  // while it is being drawn
    bool musicDrawn = false;
    bool soundOpened = false;
    bool putAway = false;
    bool saveInUse = false;
};

}  // namespace mm
