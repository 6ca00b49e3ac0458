/*
 * Tests the analytics file, which gets one line of JSON per event, and how it works together with
 * the save so that a killed game neither loses nor repeats events. Sent events are held until the
 * end of the frame, when the save is committed first and the file is flushed after it. Numbers run
 * on across sessions, and at the start they tell which held events the file still lacks. The first
 * tests use a store in memory, while the last one closes and reopens a real save on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/AnalyticsFile.h"
#include "platform/Log.h"
#include "platform/SqliteStore.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

namespace fs = std::filesystem;

// Parsing throws on a line that isn't whole JSON, so reading the file also proves that no line was
// cut or run into the next.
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
    // Must stay above the file path, which is built from it, since members are initialised in the
    // order they are declared.
    TempFolder dir;
    fs::path file = dir.path / "analytics.jsonl";
    Log log;
    MemoryStore store;

    // The end of a frame: the save's commit, then the file.
    void EndFrame(Analytics& analytics) {
        store.Commit();
        analytics.Flush();
    }
};

TEST_F(AnalyticsFileTest, EachEventIsOneJsonLineWrittenAtTheFlush) {
    const std::string names[] = {"Started Tutorial", "Caught Monster Number 3", "a \"quoted\" \\ name"};
    AnalyticsFile analytics(file, store, log);
    analytics.Send(names[0]);  // before the client is initialised: kept until it is
    // A full end of frame passes without a file, as the client isn't initialised yet. The event
    // must still come out first, as number 1, after Initialize.
    EndFrame(analytics);
    EXPECT_FALSE(fs::exists(file));
    analytics.Initialize();
    // Taken after the first event was sent, so it is a lower bound only for the later ones. Below,
    // it is checked against the last line.
    const int64_t before = NowMs();
    analytics.Send(names[1]);
    analytics.Send(names[2]);
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before the end of the frame";
    EndFrame(analytics);
    const int64_t after = NowMs();

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), std::size(names));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 4u) << lines[i];
        EXPECT_EQ(lines[i]["number"], static_cast<int>(i) + 1);
        EXPECT_EQ(lines[i]["event"], names[i]);
        EXPECT_EQ(lines[i]["session"], analytics.Session());
        EXPECT_LE(lines[i]["t"].get<int64_t>(), after);
    }
    EXPECT_GE(lines[2]["t"].get<int64_t>(), before);
    EXPECT_EQ(analytics.Session().size(), 32u);
    EXPECT_EQ(analytics.Session().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(analytics.Count("Caught Monster Number 3"), 1) << "events stay in memory too";
    // Checked on the raw text, because the parsed object no longer tells in which order the fields
    // were written.
    EXPECT_TRUE(ReadBytes(file).starts_with("{\"t\":"));
}

TEST_F(AnalyticsFileTest, ALaterSessionAppendsUnderANewId) {
    std::string firstSession;
    {
        // The inner block ends the first session before the second begins. The store outlives
        // both, as a save does between launches.
        AnalyticsFile first(file, store, log);
        first.Initialize();
        first.Send("Started Tutorial");
        EndFrame(first);
        firstSession = first.Session();
    }
    AnalyticsFile second(file, store, log);
    second.Initialize();
    second.Send("Finished Tutorial");
    EndFrame(second);
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["session"], firstSession);
    EXPECT_EQ(lines[1]["session"], second.Session());
    EXPECT_EQ(lines[1]["number"], 2) << "numbers go on across launches";
    EXPECT_NE(firstSession, second.Session());
}

TEST_F(AnalyticsFileTest, PastTheCapTheOldestLinesGoAndTheRestStayWhole) {
    constexpr size_t kCap = 2000;
    AnalyticsFile analytics(file, store, log, kCap);
    analytics.Initialize();
    // Flushing after every seventh event makes the file pass its cap many times over, with several
    // lines added at once.
    for (int i = 0; i < 300; ++i) {
        analytics.Send("Unlocked Plot " + std::to_string(i));
        if (i % 7 == 0)
            EndFrame(analytics);
    }
    EndFrame(analytics);
    EXPECT_LE(fs::file_size(file), kCap);
    const auto lines = ReadLines(file);  // throws on a cut line
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.back()["event"], "Unlocked Plot 299");
    // The text before the plot number is 14 characters long, so what is left is the number itself.
    const int oldest = std::stoi(lines.front()["event"].get<std::string>().substr(14));
    EXPECT_GT(oldest, 0);
    // The numbers must follow each other without a gap up to 299, so only lines from the front
    // were dropped.
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["event"], "Unlocked Plot " + std::to_string(oldest + static_cast<int>(i)));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnalyticsFileTest, AFileThatCannotBeWrittenIsSaidOnceAndItsEventsWaitForIt) {
    const fs::path folder = dir.path / "missing";
    AnalyticsFile analytics(folder / "analytics.jsonl", store, log);
    analytics.Initialize();
    // Three failed flushes in a row may log a single line, while all three events stay queued.
    for (int frame = 0; frame < 3; ++frame) {
        analytics.Send("Bought Level 1 Monster Ball");
        EndFrame(analytics);
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(analytics.Problem().find("No such file or directory"), std::string::npos)
        << analytics.Problem();
    EXPECT_EQ(analytics.Count("Bought Level 1 Monster Ball"), 3);
    // Once the folder exists, the next flush writes the three waiting events ahead of the new one,
    // which gives the numbers 1 to 4.
    fs::create_directories(folder);
    analytics.Send("Unlocked Plot 1");
    EndFrame(analytics);
    const auto lines = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["number"], static_cast<int>(i) + 1);
    EXPECT_EQ(lines[3]["event"], "Unlocked Plot 1");
}

// Builds a line such as the file holds, with the event named after its number, so that a line out
// of place shows at once.
std::string Line(int number) {
    return nlohmann::json{
        {"t", 1}, {"session", "s"}, {"number", number}, {"event", "e" + std::to_string(number)}}
        .dump();
}

// A save and a file as a kill left them: the start writes each event the save held and the file
// lacks, once and in order, before the new ones, and the save lets them go.
TEST_F(AnalyticsFileTest, AStartWritesWhatTheSaveHeldPastTheFilesLastNumber) {
    struct Case {
        const char* name;
        int inFile;  // lines 1..inFile
        bool cut;    // and the next one cut short
        std::vector<int> held;
    };
    const Case cases[] = {
        {"killed before the file was written", 2, false, {3, 4}},
        {"killed before the save let them go", 4, false, {3, 4}},
        {"killed in the middle of a line", 3, true, {4, 5}},
        {"killed before the first line", 0, false, {1, 2}},
        {"a file ahead of the save", 5, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path save = folder.path / "save.db", events = folder.path / "analytics.jsonl";
        std::string text;
        for (int n = 1; n <= c.inFile; ++n)
            text += Line(n) + "\n";
        // The first 20 characters with no line end, as a write broken off halfway would leave
        // them. The start has to clear this away, or the next line would be joined to it.
        if (c.cut)
            text += Line(c.inFile + 1).substr(0, 20);
        if (!text.empty())
            WriteBytes(events, text);
        std::string error;
        {
            // The block closes the store at its end, so the events are read back from disk and not
            // from memory.
            auto opened = SqliteStore::Open(save, log, error);
            ASSERT_TRUE(opened.store) << error;
            for (int n : c.held)
                opened.store->Hold({n, Line(n)});
            opened.store->SetInt("Coins", 1);
            opened.store->Commit();
        }
        ASSERT_EQ(ReadHeldEvents(save).size(), c.held.size());
        {
            auto opened = SqliteStore::Open(save, log, error);
            ASSERT_TRUE(opened.store) << error;
            EXPECT_EQ(opened.store->HeldAtOpen().size(), c.held.size());
            AnalyticsFile analytics(events, *opened.store, log);
            analytics.Initialize();
            analytics.Send("next");
            opened.store->Commit();
            // The commit may still be on its way to the disk, so the test waits for it before the
            // flush. The second commit then carries the release of the events just written.
            ASSERT_TRUE(opened.store->WaitUntilWritten());
            analytics.Flush();
            opened.store->Commit();
        }
        const auto lines = ReadLines(events);  // throws on a cut line
        // The new event follows whichever is further on, the file or the save. With 2 lines in the
        // file and 3 and 4 held, last is 4 and the new one is number 5. With 5 lines and none
        // held, it is number 6, although the save knows nothing of the first five.
        const int last = std::max(c.inFile, c.held.empty() ? 0 : c.held.back());
        ASSERT_EQ(lines.size(), static_cast<size_t>(last + 1));
        for (int n = 1; n <= last + 1; ++n) {
            EXPECT_EQ(lines[n - 1]["number"], n);
            // Held events that the file already had must not appear twice, and "next" must come
            // after all of them.
            EXPECT_EQ(lines[n - 1]["event"], n <= last ? "e" + std::to_string(n) : "next");
        }
        EXPECT_TRUE(ReadHeldEvents(save).empty()) << "written events leave the save";
    }
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace mm::test
