#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/GameProcess.h"
#include "support/SaveFile.h"
#include "platform/AnalyticsFile.h"
#include "platform/Log.h"

namespace mm::test {
namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream text(ReadBytes(file));
    for (std::string line; std::getline(text, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct AnalyticsFileTest : ::testing::Test {
    TempFolder dir;
    fs::path file = dir.path / "analytics.jsonl";
    Log log;
};

TEST_F(AnalyticsFileTest, EachEventIsOneJsonLineWrittenAtTheFlush) {
    const std::string names[] = {"Started Tutorial", "Caught Monster Number 3", "a \"quoted\" \\ name"};
    AnalyticsFile analytics(file, log);
    analytics.Send(names[0]);  // before the client is initialised: kept until it is
    analytics.Flush();
    EXPECT_FALSE(fs::exists(file));
    analytics.Initialize();
    const int64_t before = NowMs();
    analytics.Send(names[1]);
    analytics.Send(names[2]);
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before the end of the frame";
    analytics.Flush();
    const int64_t after = NowMs();

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), std::size(names));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 3u) << lines[i];
        EXPECT_EQ(lines[i]["event"], names[i]);
        EXPECT_EQ(lines[i]["session"], analytics.Session());
        EXPECT_LE(lines[i]["t"].get<int64_t>(), after);
    }
    EXPECT_GE(lines[2]["t"].get<int64_t>(), before);
    EXPECT_EQ(analytics.Session().size(), 32u);
    EXPECT_EQ(analytics.Session().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(analytics.Count("Caught Monster Number 3"), 1) << "events stay in memory too";
    EXPECT_TRUE(ReadBytes(file).starts_with("{\"t\":"));
}

TEST_F(AnalyticsFileTest, ALaterSessionAppendsUnderANewId) {
    std::string firstSession;
    {
        AnalyticsFile first(file, log);
        first.Initialize();
        first.Send("Started Tutorial");
        first.Flush();
        firstSession = first.Session();
    }
    AnalyticsFile second(file, log);
    second.Initialize();
    second.Send("Finished Tutorial");
    second.Flush();
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["session"], firstSession);
    EXPECT_EQ(lines[1]["session"], second.Session());
    EXPECT_NE(firstSession, second.Session());
}

TEST_F(AnalyticsFileTest, PastTheCapTheOldestLinesGoAndTheRestStayWhole) {
    constexpr size_t kCap = 2000;
    AnalyticsFile analytics(file, log, kCap);
    analytics.Initialize();
    for (int i = 0; i < 300; ++i) {
        analytics.Send("Unlocked Plot " + std::to_string(i));
        if (i % 7 == 0)
            analytics.Flush();
    }
    analytics.Flush();
    EXPECT_LE(fs::file_size(file), kCap);
    const auto lines = ReadLines(file);  // throws on a cut line
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.back()["event"], "Unlocked Plot 299");
    const int oldest = std::stoi(lines.front()["event"].get<std::string>().substr(14));
    EXPECT_GT(oldest, 0);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["event"], "Unlocked Plot " + std::to_string(oldest + static_cast<int>(i)));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnalyticsFileTest, AFileThatCannotBeWrittenIsSaidOnceAndTheGameGoesOn) {
    AnalyticsFile analytics(dir.path / "missing" / "analytics.jsonl", log);
    analytics.Initialize();
    for (int frame = 0; frame < 3; ++frame) {
        analytics.Send("Bought Level 1 Monster Ball");
        analytics.Flush();
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(analytics.Count("Bought Level 1 Monster Ball"), 3);
}

}  // namespace
}  // namespace mm::test
