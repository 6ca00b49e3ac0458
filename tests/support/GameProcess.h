// Runs the game's executable as a player's shell would, for tests of the whole program.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

namespace mm::test {

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a shell command line, its output collected.
inline ProcessResult RunCommand(const std::string& commandLine) {
    ProcessResult result;
    std::string command = commandLine + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline ProcessResult RunGame(const std::string& arguments) {
    return RunCommand(std::string("'") + MM_GAME_EXE + "' " + arguments);
}

// The game started in the background, its output on a pipe, for tests that talk to it while it runs.
class RunningGame {
public:
    explicit RunningGame(const std::string& arguments) {
        int channel[2];
        if (pipe(channel) != 0)
            return;
        const std::string command = "exec '" + std::string(MM_GAME_EXE) + "' " + arguments + " 2>&1";
        pid = fork();
        if (pid == 0) {
            close(channel[0]);
            dup2(channel[1], STDOUT_FILENO);
            close(channel[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(channel[1]);
        out = channel[0];
    }
    ~RunningGame() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            close(out);
    }

    // Reads the game's output until a whole line equals `line`; false when the game ended first.
    // The minute is only a guard against a game that hangs, never what a test waits for.
    bool WaitForLine(const std::string& line) {
        for (;;) {
            for (size_t end; (end = output.find('\n', scanned)) != std::string::npos; scanned = end + 1)
                if (output.compare(scanned, end - scanned, line) == 0)
                    return true;
            pollfd ready{out, POLLIN, 0};
            if (poll(&ready, 1, 60'000) <= 0 || !Read())
                return false;
        }
    }

    // Sends `signal` and waits for the game to end; its exit code, or -1 when it did not exit.
    int Stop(int signal) {
        kill(pid, signal);
        while (Read()) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output;  // everything read so far

private:
    bool Read() {
        std::array<char, 4096> buffer;
        const ssize_t n = read(out, buffer.data(), buffer.size());
        if (n > 0)
            output.append(buffer.data(), static_cast<size_t>(n));
        return n > 0;
    }

    pid_t pid = -1;
    int out = -1;
    size_t scanned = 0;
};

// A fresh folder under the system's temporary folder, removed with the fixture.
struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mm-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Plays an input script headless for `frames` frames on the save in `dir`, and returns the state dump.
inline nlohmann::json PlayScript(const TempFolder& dir, const std::string& script, int frames) {
    std::ofstream(dir.path / "script.txt") << script;
    auto run = RunGame("--headless --frames " + std::to_string(frames) + " --save '" +
                       (dir.path / "save.db").string() + "' --script '" + (dir.path / "script.txt").string() +
                       "' --dump-state '" + (dir.path / "state.json").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir.path / "state.json");
    return nlohmann::json::parse(in);
}

// A headless run on a save of its own, `dir`/`name`/save.db, whose state dump (`dir`/`name`.json) it
// returns.
inline nlohmann::json PlayOnSave(const TempFolder& dir, const std::string& name, const std::string& arguments,
                                 int seed = 5) {
    const auto state = dir.path / (name + ".json");
    auto run = RunGame("--headless --seed " + std::to_string(seed) + " --save '" +
                       (dir.path / name / "save.db").string() + "' --dump-state '" + state.string() + "' " +
                       arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(state);
    return nlohmann::json::parse(in);
}

// A script that walks the character of the state dump `before` straight at its first shaking patch at
// the shipped speed, stops just short of its middle and presses the capture button 1.2 s later, once
// the monster is offered; with the time of the press.
inline std::pair<std::string, double> CatchWalk(const nlohmann::json& before) {
    constexpr double kSpeed = 6;
    const auto& patch = before["shakingGrass"][0];
    const double dx = patch["position"][0].get<double>() - before["player"][0].get<double>();
    const double dz = patch["position"][2].get<double>() - before["player"][2].get<double>();
    const double length = std::hypot(dx, dz);
    const double walk = (length - 0.6) / kSpeed;
    std::ostringstream script;
    script << "2.2 stick " << dx / length << " " << dz / length << "\n"
           << 2.2 + walk << " stick off\n"
           << 3.4 + walk << " button InGameUI/Buttons/Capture\n";
    return {script.str(), 3.4 + walk};
}

}  // namespace mm::test
