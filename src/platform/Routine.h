// Timed routines: C++20 coroutines that wait a number of seconds or one frame between steps.
// A routine runs at once from its start to its first wait; every later step runs in a later frame.
// Routines belong to the behaviour that started them and end with it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

namespace mm {

class Routine {
public:
    struct promise_type {
        double waitSeconds = 0;  // the wait asked for at the last suspension

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle)
                handle.destroy();
            handle = o.handle;
            o.handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle)
            handle.destroy();
    }

    // Hands the coroutine to the scheduler, which then owns it.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    Handle handle;
};

// co_await Wait(seconds): resume once that much game time has passed, never in the same frame.
struct Wait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = 0; }
    void await_resume() const noexcept {}
};

// Names a started routine so it can be stopped; stopping an ended routine does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace mm
