// The runtime's services for one running game: log, random source, input, store, analytics,
// haptics and sound. Constructing a Services makes it the current one until it is destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Analytics.h"
#include "platform/Haptics.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/Store.h"

namespace mm {

class Services {
public:
    explicit Services(uint64_t seed = 1);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    static Services& Get();

    // The end of a frame: its save is committed, the frame's analytics events with it, and the
    // events whose commits are on disk are written to the analytics sink.
    void Flush();
    // The end of the game: the same, waiting for the save's disk, so every event is written.
    void Finish();

    Log log;
    Random random;
    Input input;
    std::unique_ptr<Store> store = std::make_unique<MemoryStore>();
    std::unique_ptr<Analytics> analytics = std::make_unique<Analytics>();
    std::unique_ptr<Haptics> haptics = std::make_unique<Haptics>();
    std::unique_ptr<Sound> sound = std::make_unique<Sound>();

private:
    Services* previous;
};

}  // namespace mm
