/*
 * Turns mono float samples into chunks SDL_mixer can play, and plays them as one-shot effects or
 * as a repeating music loop. Clips are made on demand or ahead of time by the same lookup, which
 * remembers each result by cue and pitch. One list owns the clips, while the cue and loop maps
 * only point into it, so a clip lives until the mixer is destroyed.
 */
#include "platform/MixerSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>

#include "platform/Log.h"

namespace mm {

namespace {
constexpr int kMusicChannel = 0;  // reserved: effects never take it
constexpr int kChannels = 24;
constexpr float kMusicVolume = 0.6f;
}  // namespace

struct MixerSound::Clip {
    std::vector<int16_t> pcm;  // interleaved for the device's channels; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    ~Clip() {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<MixerSound> MixerSound::Open(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Info(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log.Info(std::string("no sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    // Keeps channel 0 out of the search that a play on channel -1 makes, leaving 23 channels for
    // effects.
    Mix_ReserveChannels(1);
    Mix_Volume(kMusicChannel, static_cast<int>(MIX_MAX_VOLUME * kMusicVolume));
    return std::unique_ptr<MixerSound>(new MixerSound(rate, channels));
}

MixerSound::MixerSound(int r, int c) : rate(r), channels(c) {}

// Order matters: playback stops before the samples it reads are freed, and the chunks go while the
// mixer is still open.
MixerSound::~MixerSound() {
    Mix_HaltChannel(-1);
    clips.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerSound::Clip& MixerSound::Make(const std::vector<float>& samples) {
    auto clip = std::make_unique<Clip>();
    const auto perFrame = static_cast<size_t>(channels);
    clip->pcm.resize(samples.size() * perFrame);
    int16_t* out = clip->pcm.data();
    for (float s : samples) {
        // Clamping first keeps loud samples from overflowing: 1.5 becomes 32767, and 0.5 becomes
        // 16383.
        const auto value = static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767);
        out = std::fill_n(out, perFrame, value);
    }
    // The chunk borrows the buffer without copying, so pcm must not be resized from here on.
    clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->pcm.data()),
                                    static_cast<Uint32>(clip->pcm.size() * sizeof(int16_t)));
    clips.push_back(std::move(clip));
    return *clips.back();
}

void MixerSound::SetClipSource(ClipSource s, std::vector<std::pair<std::string, int>> a) {
    source = std::move(s);
    ahead = std::move(a);
    nextAhead = 0;
}

bool MixerSound::DrawAhead() {
    for (; nextAhead < ahead.size(); ++nextAhead)
        if (!cues.contains(ahead[nextAhead])) {
            // Steps past the entry before drawing it, so each call draws at most one clip.
            const auto& [cue, pitch] = ahead[nextAhead++];
            ClipOf(cue, pitch);
            return true;
        }
    return false;
}

MixerSound::Clip* MixerSound::ClipOf(const std::string& cue, int pitch) {
    const auto key = std::make_pair(cue, pitch);
    // A stored null counts as found, so the source is not asked again for a clip it lacks.
    if (auto it = cues.find(key); it != cues.end())
        return it->second;
    const std::vector<float> samples = source ? source(cue, pitch) : std::vector<float>{};
    return cues[key] = samples.empty() ? nullptr : &Make(samples);
}

void MixerSound::AddLoop(std::string loop, const std::vector<float>& samples) {
    loops[loop] = &Make(samples);
    // Music may have been requested before its samples arrived; start it now.
    if (MusicOn() && Music() == loop)
        DoMusic(loop);
}

bool MixerSound::Sounding() const {
    // Music alone gives 1 > 1, false; with two effects, 3 > 1.
    return Mix_Playing(-1) > Mix_Playing(kMusicChannel);
}

void MixerSound::DoPlay(const std::string& cue, int pitch) {
    Clip* clip = ClipOf(cue, pitch);
    // A pitch without a clip falls back to the cue's pitch 0.
    if (!clip)
        clip = ClipOf(cue, 0);
    if (clip && clip->chunk)
        Mix_PlayChannel(-1, clip->chunk, 0);
}

void MixerSound::DoMusic(const std::string& loop) {
    Mix_HaltChannel(kMusicChannel);
    auto it = loops.find(loop);
    if (it != loops.end() && it->second->chunk) {
        Mix_PlayChannel(kMusicChannel, it->second->chunk, -1);
        // A newly started channel runs even during a pause, so it must be paused again.
        if (Paused())
            Mix_Pause(kMusicChannel);
    }
}

void MixerSound::DoPause(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace mm
