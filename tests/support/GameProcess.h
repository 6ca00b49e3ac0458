// Runs the game's executable as a player's shell would, for tests of the whole program.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A fresh folder under the system's temporary folder, removed with the fixture.
struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mm-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

struct MeasuredRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
    double peakMiB = 0;  // the largest resident memory the game reached
};

// Runs the game with `arguments`, and `environment` ("NAME=value") over this process's own, its
// output collected in `outputFile`; the kernel's accounting gives its peak memory.
inline MeasuredRun RunGameMeasured(const std::vector<std::string>& arguments,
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

}  // namespace mm::test
