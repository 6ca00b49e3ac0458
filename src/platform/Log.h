// The diagnostic log: lines and warnings, kept in memory so tests and the state dump can read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mm {

class Log {
public:
    enum class Level { Info, Warning };
    struct Line {
        Level level;
        std::string text;
    };

    void Info(std::string_view text);
    void Warning(std::string_view text);
    const std::vector<Line>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;

    bool echo = false;  // also print each line to standard error

private:
    void Add(Level level, std::string_view text);
    std::vector<Line> lines;
};

}  // namespace mm
