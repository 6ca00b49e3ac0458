// The save file: the store's values in a SQLite database with one table, settings(key, value).
// A frame's writes go in one transaction on the frame thread. The WAL journal with synchronous=NORMAL
// makes that a few microseconds with no fsync; the checkpoints, which do sync and can take a whole
// frame, run on a worker thread with its own connection.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mm {

class Log;

class SqliteStore : public Store {
  public:
    static constexpr int kSchemaVersion = 1;

    struct Settings {
        int checkpointPages = 1000;  // WAL size in pages at which the worker checkpoints
    };

    struct Opened {
        std::unique_ptr<Store> store;  // empty only when `error` was set
        bool persistent = false;       // false: an in-memory store, progress is not kept
    };

    // Opens the save at `path`, creating it and its folder when absent. A file that is not a save of
    // ours (unreadable, damaged, foreign, from a newer game) is moved aside, never deleted, and a new
    // save is started; a place that cannot be written gives an in-memory store. Each is one log line.
    // Fails, with `error` set, only when `path` cannot be a save file at all (it names a folder).
    static Opened Open(const std::filesystem::path& path, Log& log, std::string& error, Settings settings);
    static Opened Open(const std::filesystem::path& path, Log& log, std::string& error) {
        return Open(path, log, error, Settings{});
    }

    // Closes without committing: writes still pending belong to an unfinished frame.
    ~SqliteStore() override;

    struct ConnectionCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  private:
    struct Token {
        explicit Token() = default;
    };
    class Checkpointer;

  public:
    SqliteStore(Token, Connection db, const std::filesystem::path& path, Log& log, Settings settings);

  protected:
    bool Persist(const std::map<std::string, int32_t, std::less<>>& changes) override;

  private:
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
    bool Fail();

    Connection db;  // first: it outlives its statements
    Statement begin, upsert, commit, rollback;
    std::unique_ptr<Checkpointer> checkpointer;
    Log& log;
    Settings settings;
    bool failing = false;  // the last commit failed; said once until one succeeds
};

}  // namespace mm
