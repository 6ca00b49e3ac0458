// The analytics events a stopped game left on disk, against the events of its save's history: the
// whole lines of the file, then what the save still holds past the file's last number, must be that
// history by number, each once and in order. A line cut short by a kill is not read: its event is
// still in the save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <string>

#include "support/SaveFile.h"

namespace mm::test {

// Empty when the events on disk are exactly `history`; else the first fault.
inline std::string EventFaults(const std::filesystem::path& save, const std::filesystem::path& file,
                               std::span<const std::string> history) {
    std::ostringstream fault;
    int64_t last = -1;  // the number of the last event read; -1 before the first
    auto next = [&](int64_t number, const std::string& event, const char* where) {
        // A capped file has lost its oldest lines: it may begin further on.
        if (last < 0)
            last = number - 1;
        if (number != last + 1)
            fault << where << " event " << number << " follows event " << last;
        else if (number < 1 || number > static_cast<int64_t>(history.size()))
            fault << where << " event " << number << " (\"" << event << "\") is one the save never had";
        else if (history[static_cast<size_t>(number - 1)] != event)
            fault << where << " event " << number << " is \"" << event << "\", not \""
                  << history[static_cast<size_t>(number - 1)] << "\"";
        last = number;
        return fault.tellp() == 0;
    };
    auto read = [](const std::string& line, int64_t& number, std::string& event) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("number") || !j.contains("event") ||
            !j["number"].is_number_integer() || !j["event"].is_string())
            return false;
        number = j["number"].get<int64_t>();
        event = j["event"].get<std::string>();
        return true;
    };

    const std::string text = ReadBytes(file);
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    int64_t number = 0;
    std::string event;
    for (std::string line; std::getline(lines, line);) {
        if (!read(line, number, event))
            return "the file holds a line that is not an event: " + line.substr(0, 80);
        if (!next(number, event, "the file's"))
            return fault.str();
    }
    for (const auto& [held, line] : ReadHeldEvents(save)) {
        if (!read(line, number, event) || number != held)
            return "the save holds an event that is not one: " + line.substr(0, 80);
        if (held > last && !next(number, event, "the save's"))
            return fault.str();
    }
    if (last < 0)
        last = 0;
    if (last != static_cast<int64_t>(history.size()))
        fault << "events " << last + 1 << " to " << history.size() << " are lost (the first: \""
              << history[static_cast<size_t>(last)] << "\")";
    return fault.str();
}

}  // namespace mm::test
