// The save file: the store's values in a SQLite database with one table, settings(key, value).
// The frame thread only hands each frame's writes to a writer thread, which commits them in one
// transaction with its own connection (WAL journal, synchronous=NORMAL) and runs the checkpoints that
// sync the file. Frames handed over while one is being written are merged, so the file only ever
// holds whole frames, and the frame never waits for the disk. In a browser there are no threads and
// no disk: each frame's writes are committed at once to the page's in-memory folder, one file with no
// journal left beside it, and the page copies the folder to IndexedDB after the frame (web/page.js).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Store.h"

namespace mm {

class Log;

class SqliteStore : public Store {
public:
    static constexpr int kSchemaVersion = 1;

    struct Settings {
        int checkpointPages = 1000;  // journal size in pages at which the writer checkpoints
        std::string game{};          // the game's name, for the line that refuses another's file
    };

    struct Opened {
        std::unique_ptr<Store> store;  // empty only when `error` was set
        bool persistent = false;       // false: an in-memory store, progress is not kept
        bool inUse = false;            // another running game holds the save; `error` says so
    };

    // Opens the save at `path`, creating it and its folder when absent. A file that is not a save of
    // ours (unreadable, damaged, foreign, from a newer game) is moved aside, never deleted, and a new
    // save is started; a save that cannot be written gives an in-memory store holding what could be
    // read of it. Each is one log line. The save stays locked to this store while it lives. Fails,
    // with `error` set, when `path` cannot be a save file at all (it names a folder) or another
    // running game holds it (`inUse`).
    static Opened Open(const std::filesystem::path& path, Log& log, std::string& error, Settings settings);
    static Opened Open(const std::filesystem::path& path, Log& log, std::string& error) {
        return Open(path, log, error, Settings{});
    }

    // Writes every frame committed so far, then closes. Writes not yet committed belong to an
    // unfinished frame and are dropped.
    ~SqliteStore() override;

    // Blocks until every committed frame is on disk (a phone going to the background, a test);
    // false when the writer cannot write them at the moment.
    bool WaitUntilWritten() override;

    // Made by Open, around the writer of an opened save.
    class Writer;
    SqliteStore(std::unique_ptr<Writer> writer, Log& log);

protected:
    void Persist(const std::map<std::string, int32_t, std::less<>>& changes) override;

private:
    void ReportProblems();

    std::unique_ptr<Writer> writer;
    Log& log;
};

}  // namespace mm
