// The game drawing through SDL's offscreen driver, where a swap shows nothing: its memory must stay
// flat over hundreds of frames, as under a real window. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace mm::test {
namespace {

struct MeasuredRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
    double peakMiB = 0;  // the largest resident memory the game reached
};

// Runs the game with `arguments`, and `environment` ("NAME=value") over this process's own, its
// output collected in `outputFile`; the kernel's accounting gives its peak memory.
MeasuredRun RunGameMeasured(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment,
                            const std::filesystem::path& outputFile) {
    const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const std::string& given) { return name(given) == name(entry); }))
            env.push_back(entry);
    }
    std::vector<char*> envp, argv{const_cast<char*>(MM_GAME_EXE)};
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args(arguments);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    MeasuredRun result;
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(MM_GAME_EXE, argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;  // KiB
    std::ifstream in(outputFile);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

TEST(OffscreenFrames, MemoryStaysFlatFromFrameHundredToFrameFourHundred) {
    TempFolder folder;
    // The sanitizer would otherwise hold freed memory back, and count it; the GL driver's threads
    // still winding down at exit are more than the leak checker can stop reliably.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                                  "quarantine_size_mb=0:detect_leaks=0";
    const auto run = [&](int frames) {
        return RunGameMeasured(
            {"--frames", std::to_string(frames), "--size", "180x320", "--screenshot",
             (folder.path / "shot.png").string(), "--save", (folder.path / "save.db").string()},
            {"SDL_VIDEODRIVER=offscreen", sanitizer}, folder.path / "output.txt");
    };
    const MeasuredRun early = run(100);
    if (early.exitCode == 1 && early.output.find("cannot take a screenshot") != std::string::npos)
        GTEST_SKIP() << "no GL context here: " << early.output;
    ASSERT_EQ(early.exitCode, 0) << early.output;
    const MeasuredRun late = run(400);
    ASSERT_EQ(late.exitCode, 0) << late.output;
    // A driver left to queue frames grows by tens of MiB over these 300 frames.
    EXPECT_LT(late.peakMiB - early.peakMiB, 16)
        << "peak " << early.peakMiB << " MiB after 100 frames, " << late.peakMiB << " MiB after 400";
}

}  // namespace
}  // namespace mm::test
