/*
 * Turns each event into a JSON line held in memory, and appends the held lines to the file on
 * Flush. Lines recorded before Initialize wait until a flush after it. A file grown past the cap
 * is cut to its newest lines by Rotate. Failures go through Warn, which keeps and logs the first
 * one only.
 */
#include "platform/AnalyticsFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/Log.h"

namespace mm {

namespace {

std::string RandomSession() {
    std::random_device device;
    char text[33];
    // Four numbers of 8 hex digits make 32 characters. Each call's terminator is overwritten by
    // the next call, and the last one lands in text[32].
    for (int i = 0; i < 4; ++i)
        std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(device()));
    return text;
}

}  // namespace

AnalyticsFile::AnalyticsFile(std::filesystem::path p, Log& l, size_t cap)
    : path(std::move(p)), log(l), capBytes(cap), session(RandomSession()) {}

// A sink that is dropped still writes what was sent in the last frame.
AnalyticsFile::~AnalyticsFile() {
    Flush();
}

void AnalyticsFile::Record(std::string_view event) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    nlohmann::ordered_json line{{"t", now.count()}, {"session", session}, {"event", std::string(event)}};
    // With the replace handler, an event name that is not valid UTF-8 gets substitute characters
    // instead of making dump throw.
    unwritten += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    unwritten += '\n';
}

void AnalyticsFile::Flush() {
    if (unwritten.empty() || !Initialized())
        return;
    if (!sessionStarted) {
        // A last line cut short (a full disk, a kill mid-write) must not swallow this session's first.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (in && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            if (in.get() != '\n')
                unwritten.insert(unwritten.begin(), '\n');
        }
        sessionStarted = true;
    }
    {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << unwritten;
        // Closed before the test, because buffered text may reach the disk only now and fail only
        // now.
        out.close();
        if (!out) {
            Warn("cannot write " + path.string() + " (" + std::strerror(errno) + "); events are not kept");
            // Dropped, so that a disk that stays full does not make the buffer grow frame after
            // frame.
            unwritten.clear();
            return;
        }
    }
    unwritten.clear();
    std::error_code failure;
    // On an error file_size returns the largest possible value, which would pass the comparison
    // without the second test.
    if (std::filesystem::file_size(path, failure) > capBytes && !failure)
        Rotate();
}

void AnalyticsFile::Rotate() {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = std::move(all).str();
    }
    // With a cap of 1000 bytes and a text of 1200, this starts at 700 and keeps the last 500, less
    // any cut line.
    size_t from = text.size() > capBytes / 2 ? text.size() - capBytes / 2 : 0;
    // Start at a line's beginning: a cut line would not parse.
    if (from > 0 && text[from - 1] != '\n') {
        const size_t end = text.find('\n', from);
        from = end == std::string::npos ? text.size() : end + 1;
    }
    // The kept lines go to a second file that then takes the log's name, so the log is not emptied
    // while its replacement is being written.
    const std::filesystem::path next = path.string() + ".next";
    {
        std::ofstream out(next, std::ios::trunc | std::ios::binary);
        out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
        if (!out)
            return Warn("cannot rotate " + path.string());
    }
    std::error_code failure;
    std::filesystem::rename(next, path, failure);
    if (failure)
        Warn("cannot rotate " + path.string() + ": " + failure.message());
}

void AnalyticsFile::Warn(const std::string& what) {
    if (!problem.empty())
        return;
    problem = "analytics: " + what;
    log.Warning(problem);
}

}  // namespace mm
