/*
 * Checks that a settings store kept in a SQLite file keeps its committed frames and leaves files
 * it cannot use as they were. A shared fixture gives each test a temporary folder, a save path and
 * a log. SetInt changes memory at once, Commit hands the frame to a writer, and WaitUntilWritten
 * has to come before the file is read while the store is still open. Closing the store also
 * finishes committed frames, which several tests rely on. The later tests kill a forked child in
 * mid-run and then go through tables of broken and unwritable files, judging the results by the
 * file's contents and the log.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <random>

#include "platform/Log.h"
#include "platform/SqliteStore.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

namespace fs = std::filesystem;

struct SaveFixture : ::testing::Test {
    // A fatal assertion cannot be used in a function that returns a value, so a failed open is
    // recorded here and the test goes on. It reads the current save and log members, which the
    // table tests replace for each case.
    SqliteStore::Opened Open(SqliteStore::Settings settings = {}) {
        std::string error;
        auto opened = SqliteStore::Open(save, log, error, settings);
        EXPECT_TRUE(opened.store) << error;
        return opened;
    }
    int Warnings() const {
        int n = 0;
        for (const auto& line : log.Lines())
            n += line.level == Log::Level::Warning;
        return n;
    }
    // SQLite may keep -wal and -shm files beside a database. They are left out so that one save
    // moved aside counts once.
    std::vector<fs::path> CorruptFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(save.parent_path()))
            if (entry.path().filename().string().starts_with("save.db.corrupt-") &&
                !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    // Members are built in order of declaration, so dir must stay above save, which is made from
    // its path.
    TempFolder dir;
    fs::path save = dir.path / "save.db";
    Log log;
};

using SqliteStoreTest = SaveFixture;

TEST_F(SqliteStoreTest, ValuesSurviveAReopenAndAbsentKeysReadAsTheirDefaults) {
    const std::pair<std::string, int32_t> values[] = {
        {"Coins", 250},
        {"Monster13", -7},
        {"Plot3Remaining", INT32_MAX},
        {"HyperballLvl2", INT32_MIN},
        {"Plot1'); DROP TABLE settings; --", 1},  // keys are data, never part of the statement
        {"Ünïcode key", 42},
    };
    {
        // The inner scope closes the first store, so the values read below must come from the file
        // and not from memory.
        auto opened = Open();
        ASSERT_TRUE(opened.persistent);
        for (const auto& [key, value] : values)
            opened.store->SetInt(key, value);
        opened.store->Commit();
    }
    auto opened = Open();
    for (const auto& [key, value] : values)
        EXPECT_EQ(opened.store->GetInt(key, 0), value) << key;
    EXPECT_EQ(opened.store->All().size(), std::size(values));
    // A missing key gives back whatever fallback is passed. The HasKey check after these four
    // reads shows that reading does not create the key.
    for (int32_t fallback : {0, 1, 3, -1})
        EXPECT_EQ(opened.store->GetInt("Tutorial", fallback), fallback);
    EXPECT_FALSE(opened.store->HasKey("Tutorial"));
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SqliteStoreTest, AFramesWritesReachTheFileTogetherAtTheCommitAndNotBefore) {
    auto opened = Open();
    Store& store = *opened.store;
    store.SetInt("Coins", 10);
    store.SetInt("Plot1Remaining", 90);
    store.SetInt("Coins", 20);  // the latest value of the frame wins
    EXPECT_EQ(store.GetInt("Coins", 0), 20) << "reads come from memory at once";
    EXPECT_TRUE(ReadSettings(save).empty());
    store.Commit();
    // Commit returns before the data is sure to be on disk, so reading the file straight after it
    // would be a race.
    ASSERT_TRUE(static_cast<SqliteStore&>(store).WaitUntilWritten());
    EXPECT_EQ(ReadSettings(save), (std::map<std::string, int64_t>{{"Coins", 20}, {"Plot1Remaining", 90}}));
    EXPECT_FALSE(store.HasPendingWrites());
}

TEST_F(SqliteStoreTest, ClosingWithoutACommitDropsOnlyTheUnfinishedFrame) {
    {
        // There is no wait after the commit, so Coins 5 reaches the file only because closing
        // finishes committed frames. The later 6 and the 9 were never committed and must not
        // appear.
        auto opened = Open();
        opened.store->SetInt("Coins", 5);
        opened.store->Commit();
        opened.store->SetInt("Coins", 6);
        opened.store->SetInt("HyperballLvl1", 9);
    }
    EXPECT_EQ(ReadSettings(save), (std::map<std::string, int64_t>{{"Coins", 5}}));
}

TEST_F(SqliteStoreTest, WhileTheFileIsLockedFramesWaitTheirTurnAndALastingLockIsSaidOnce) {
    auto opened = Open();
    auto& store = static_cast<SqliteStore&>(*opened.store);
    // Another connection holds the write lock, as a second running game could.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, whereas a plain BEGIN would take none until
    // its first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Each wait returns once the writer has tried once more and been refused, so the frames count
    // refused attempts, however fast the machine.
    for (int frame = 1; frame <= 50; ++frame) {
        store.SetInt("Coins", frame);
        // This key is set in frame 1 alone. Finding it at the end shows that waiting frames are
        // merged: a later frame replaces Coins but must not drop keys it did not touch.
        if (frame == 1)
            store.SetInt("HyperballLvl1", 2);
        store.Commit();
        ASSERT_FALSE(store.WaitUntilWritten()) << frame;
    }
    EXPECT_EQ(Warnings(), 1);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.WaitUntilWritten());
    EXPECT_EQ(ReadSettings(save), (std::map<std::string, int64_t>{{"Coins", 50}, {"HyperballLvl1", 2}}));
}

TEST_F(SqliteStoreTest, APathThatNamesAFolderIsAnError) {
    std::string error;
    // A folder in place of the file gives no store at all, unlike an unwritable place, which still
    // gives one that works in memory.
    auto opened = SqliteStore::Open(dir.path, log, error);
    EXPECT_FALSE(opened.store);
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

// A child process commits frame after frame, each frame writing every key, and now and then waits
// until the writer has caught up; it is killed at an arbitrary moment. The file must then hold one
// whole frame, no older than the last one known to be written and no newer than the last committed.
TEST_F(SqliteStoreTest, AProcessKilledMidRunLeavesAWholeFrameOnDisk) {
    constexpr int kKeys = 300;  // several pages per frame, so a torn frame would show
    auto key = [](int k) { return "progress-entry-" + std::to_string(k) + "-of-the-meadow"; };
    struct Report {
        int32_t frame;
        bool written;
    };
    // Carries the last frame found on disk into the next round, where the child resumes from the
    // same file.
    int64_t onDisk = 0;
    std::mt19937 moments(11);
    for (int round = 0; round < 10; ++round) {
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            Log childLog;
            std::string error;
            // The low page limit makes checkpoints frequent, so that some of the kills can land in
            // one.
            auto opened = SqliteStore::Open(save, childLog, error, {.checkpointPages = 8});
            // The child leaves with _exit so that it does not run the exit handlers or flush the
            // buffers copied from the parent test process. The codes 3 and 5 show up in the
            // parent's failure message.
            if (!opened.persistent)
                _exit(3);
            auto& store = static_cast<SqliteStore&>(*opened.store);
            for (int32_t frame = store.GetInt("frame", 0) + 1;; ++frame) {
                store.SetInt("frame", frame);
                // Each value encodes its frame: key 5 holds 605 in frame 2 and 905 in frame 3. A
                // row left over from another frame is therefore recognised.
                for (int k = 0; k < kKeys; ++k)
                    store.SetInt(key(k), frame * kKeys + k);
                store.Commit();
                // The wait happens on every fourth frame only, because && skips it otherwise. The
                // report is sent after the commit, so a reported frame has been committed for
                // certain.
                Report report{frame, frame % 4 == 0 && store.WaitUntilWritten()};
                if (write(channel[1], &report, sizeof report) != sizeof report)
                    _exit(5);
            }
        }
        // The parent must give up its copy of the write end, or the reads after the child's death
        // would never see the end of the pipe.
        close(channel[1]);
        Report last{0, false}, next{};
        int32_t written = static_cast<int32_t>(onDisk);
        const int32_t stopAt = static_cast<int32_t>(onDisk) + std::uniform_int_distribution(25, 75)(moments);
        auto take = [&] {
            last = next;
            if (next.written)
                written = next.frame;
        };
        while (last.frame < stopAt && read(channel[0], &next, sizeof next) == sizeof next)
            take();
        // Killed while the child builds and hands over its next frames and its writer writes or
        // checkpoints the last ones; where exactly differs from round to round.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with code " << WEXITSTATUS(status);
        // Reports sent just before the kill are still in the pipe. Without draining them, last and
        // written would lag behind what the child really did.
        while (read(channel[0], &next, sizeof next) == sizeof next)
            take();
        close(channel[0]);

        const auto rows = ReadSettings(save);
        ASSERT_EQ(rows.size(), static_cast<size_t>(kKeys + 1));
        onDisk = rows.at("frame");
        EXPECT_GE(onDisk, written);
        // The child can die after committing a frame but before reporting it, hence the one extra.
        EXPECT_LE(onDisk, last.frame + 1);
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(rows.at(key(k)), onDisk * kKeys + k) << key(k);
    }
}

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// Leaving the function closes the store, which writes the committed frame, so callers may alter
// the file at once. The local log keeps these opens out of the fixture's log.
void MakeSave(const fs::path& file, int keys) {
    Log log;
    std::string error;
    auto opened = SqliteStore::Open(file, log, error);
    for (int k = 0; k < keys; ++k)
        opened.store->SetInt("Key" + std::to_string(k), k);
    opened.store->Commit();
}

TEST_F(SqliteStoreTest, AFileThatIsNotAUsableSaveIsMovedAsideWhole) {
    const BadFile cases[] = {
        {"random bytes",
         [](const fs::path& f) {
             std::mt19937 random(7);
             std::string bytes(5000, '\0');
             for (char& c : bytes)
                 c = static_cast<char>(random());
             WriteBytes(f, bytes);
         }},
        {"an empty file", [](const fs::path& f) { WriteBytes(f, ""); }},
        {"another program's database",
         [](const fs::path& f) {
             ExecSql(f, "CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('Ann')");
         }},
        {"a save from a newer game",
         [](const fs::path& f) {
             MakeSave(f, 3);
             ExecSql(f, "PRAGMA user_version = 2");
         }},
        {"a save with a value that is not an integer",
         [](const fs::path& f) {
             MakeSave(f, 3);
             // One bad row among three condemns the whole file: the test expects an empty store,
             // not one with the two good keys.
             ExecSql(f, "UPDATE settings SET value = 'lots' WHERE key = 'Key1'");
         }},
        {"a save cut short",
         [](const fs::path& f) {
             MakeSave(f, 3000);
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder place;
        // A fresh folder for each case means CorruptFiles finds just the file moved aside in this
        // case.
        save = place.path / "save.db";
        log = Log{};
        c.make(save);
        // Taken before the store opens the file, so the copy moved aside can be compared byte for
        // byte.
        const std::string original = ReadBytes(save);
        {
            auto opened = Open();
            ASSERT_TRUE(opened.persistent);
            EXPECT_TRUE(opened.store->All().empty());
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].text.find("moved it to " + save.string() + ".corrupt-"),
                      std::string::npos)
                << log.Lines()[0].text;
            const auto aside = CorruptFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]), original);
            opened.store->SetInt("Coins", 3);
            opened.store->Commit();
        }
        auto again = Open();
        EXPECT_EQ(again.store->GetInt("Coins", 0), 3);
        EXPECT_EQ(log.Lines().size(), 1u) << "the new save opens without complaint";
    }
}

TEST_F(SqliteStoreTest, APlaceThatCannotBeWrittenGivesAnInMemoryStoreAndOneLine) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;  // returns the save path
        bool needsPermissions = false;                  // root writes through permission bits
    };
    const Case cases[] = {
        {"its folder is a file",
         [](const fs::path& d) {
             WriteBytes(d / "meadow", "not a folder");
             return d / "meadow" / "save.db";
         }},
        {"a folder no one can create files in", [](const fs::path&) { return fs::path("/proc/save.db"); }},
        {"a read-only folder",
         [](const fs::path& d) {
             fs::create_directory(d / "locked");
             MakeSave(d / "locked" / "save.db", 2);
             // The save has to be made before the folder is locked. Without write permission it
             // can still be found and read, but no file can be created beside it.
             fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return d / "locked" / "save.db";
         },
         true},
        {"a read-only save",
         [](const fs::path& d) {
             MakeSave(d / "save.db", 2);
             fs::permissions(d / "save.db", fs::perms::owner_read);
             return d / "save.db";
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && geteuid() == 0)
            continue;
        TempFolder place;
        save = c.make(place.path);
        log = Log{};
        // The first two cases have no file to begin with, so the comparison of bytes below applies
        // to the read-only ones.
        const bool existed = fs::exists(save);
        const std::string original = existed ? ReadBytes(save) : "";
        {
            auto opened = Open();
            EXPECT_FALSE(opened.persistent);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].text.find("progress will not be kept"), std::string::npos)
                << log.Lines()[0].text;
            opened.store->SetInt("Coins", 4);
            opened.store->Commit();
            EXPECT_EQ(opened.store->GetInt("Coins", 0), 4);
        }
        if (existed) {
            EXPECT_EQ(ReadBytes(save), original);
        }
        // Gives write permission back, the outer folder first, so that the temporary folder can be
        // emptied and removed.
        fs::permissions(place.path, fs::perms::owner_all);
        for (const auto& entry : fs::recursive_directory_iterator(place.path))
            fs::permissions(entry.path(), fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace mm::test
