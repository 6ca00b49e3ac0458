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
    for (int i = 0; i < 4; ++i)
        std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(device()));
    return text;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return std::move(all).str();
}

// The number of the file's last whole line that has one; 0 for none (no file, older lines).
int64_t LastNumberIn(const std::filesystem::path& path) {
    const std::string text = ReadAll(path);
    size_t end = text.rfind('\n');
    while (end != std::string::npos && end > 0) {
        const size_t begin = text.rfind('\n', end - 1);
        const size_t from = begin == std::string::npos ? 0 : begin + 1;
        const auto line =
            nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(from),
                                  text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        if (line.is_object() && line.contains("number") && line["number"].is_number_integer())
            return line["number"].get<int64_t>();
        end = begin;
    }
    return 0;
}

}  // namespace

AnalyticsFile::AnalyticsFile(std::filesystem::path p, Store& s, Log& l, size_t cap)
    : path(std::move(p)), store(s), log(l), capBytes(cap), session(RandomSession()) {
    written = LastNumberIn(path);
    next = written + 1;
    for (const Store::HeldEvent& held : store.HeldAtOpen()) {
        if (held.number > written)
            unwritten.push_back(held);
        next = std::max(next, held.number + 1);
    }
    // Events already in the file leave the save with the first commit.
    if (!store.HeldAtOpen().empty() && store.HeldAtOpen().front().number <= written)
        store.Release(written);
}

// A sink that is dropped still writes what the save holds on disk.
AnalyticsFile::~AnalyticsFile() {
    Flush();
}

void AnalyticsFile::Record(std::string_view event) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Written out in this order by hand: an ordered JSON object would cost a second JSON library.
    const auto quoted = [](std::string_view text) {
        return nlohmann::json(std::string(text))
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    Store::HeldEvent held{next, "{\"t\":" + std::to_string(now.count()) + ",\"session\":" + quoted(session) +
                                    ",\"number\":" + std::to_string(next) + ",\"event\":" + quoted(event) +
                                    "}"};
    ++next;
    store.Hold(held);
    unwritten.push_back(std::move(held));
}

void AnalyticsFile::Flush() {
    if (!Initialized())
        return;
    const int64_t durable = store.DurableThrough();
    std::string text;
    size_t count = 0;
    for (; count < unwritten.size() && unwritten[count].number <= durable; ++count)
        text += unwritten[count].line + '\n';
    if (count == 0)
        return;
    if (!sessionStarted) {
        DropCutLine();
        sessionStarted = true;
    }
    std::error_code failure;
    const auto size = std::filesystem::exists(path, failure) ? std::filesystem::file_size(path, failure) : 0;
    {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << text;
        out.close();
        if (!out) {
            const std::string cause = std::strerror(errno);
            // Whole lines only: what did fit goes, and all of it is written again next time.
            if (std::filesystem::exists(path, failure))
                std::filesystem::resize_file(path, size, failure);
            Warn("cannot write " + path.string() + " (" + cause +
                 "); the save keeps the events until it can");
            return;
        }
    }
    written = unwritten[count - 1].number;
    unwritten.erase(unwritten.begin(), unwritten.begin() + static_cast<std::ptrdiff_t>(count));
    store.Release(written);
    if (std::filesystem::file_size(path, failure) > capBytes && !failure)
        Rotate();
}

void AnalyticsFile::DropCutLine() {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0)
        return;
    in.seekg(-1, std::ios::end);
    if (in.get() == '\n')
        return;
    in.close();
    const std::string text = ReadAll(path);
    const size_t end = text.rfind('\n');
    std::error_code failure;
    std::filesystem::resize_file(path, end == std::string::npos ? 0 : end + 1, failure);
    if (failure)
        Warn("cannot mend the cut last line of " + path.string() + ": " + failure.message());
}

void AnalyticsFile::Rotate() {
    const std::string text = ReadAll(path);
    size_t from = text.size() > capBytes / 2 ? text.size() - capBytes / 2 : 0;
    // Start at a line's beginning: a cut line would not parse.
    if (from > 0 && text[from - 1] != '\n') {
        const size_t end = text.find('\n', from);
        from = end == std::string::npos ? text.size() : end + 1;
    }
    const std::filesystem::path rotated = path.string() + ".next";
    {
        std::ofstream out(rotated, std::ios::trunc | std::ios::binary);
        out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
        if (!out)
            return Warn("cannot rotate " + path.string());
    }
    std::error_code failure;
    std::filesystem::rename(rotated, path, failure);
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
