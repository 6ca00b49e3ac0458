#include "platform/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mm {

namespace {

#ifdef __EMSCRIPTEN__
// Asks the page to copy the save's folder to IndexedDB when the frame is over (web/page.js).
void PersistFolder() {
    EM_ASM(Module.persistFolder(););
}
#endif

// "MMdw" in the header's application id: tells our saves from other SQLite files.
constexpr int32_t kApplicationId = 0x4d4d6477;

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

using Changes = std::map<std::string, int32_t, std::less<>>;

constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
    "excluded.value";

// One game per save: an exclusive flock on the save file, held for the life of the store. The
// kernel drops it when the process ends, however it ends, so a killed game leaves nothing behind
// that would stop the next one. (Not SQLite's own locks: those last a transaction.)
class SaveLock {
public:
    enum class Result { Held, InUse, NoFile };

    SaveLock() = default;
    SaveLock(SaveLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    SaveLock& operator=(SaveLock&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~SaveLock() {
        if (fd >= 0)
            close(fd);
    }

    // Creates the file (empty, which SQLite takes for a new database) when there is none.
    Result Take(const std::filesystem::path& path) {
#ifdef __EMSCRIPTEN__
        (void)path;
        return Result::Held;  // one page, one game
#else
        int opened = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (opened < 0)
            opened = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (opened < 0)
            return Result::NoFile;
        SaveLock taken;
        taken.fd = opened;
        if (flock(opened, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Result::InUse : Result::NoFile;
        *this = std::move(taken);
        return Result::Held;
#endif
    }

private:
    int fd = -1;
};

enum class Outcome { Opened, NotASave, CannotWrite };

struct Attempt {
    Outcome outcome = Outcome::Opened;
    std::string reason;
    Connection db;
    Changes values;
};

// SQLite says a file is not a usable database with these; any other failure is about the place.
bool MeansNotASave(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Attempt Failed(sqlite3* db, int code, const std::string& what) {
    Attempt a;
    a.outcome = MeansNotASave(code) ? Outcome::NotASave : Outcome::CannotWrite;
    a.reason = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return a;
}

Attempt NotASave(std::string reason) {
    Attempt a;
    a.outcome = Outcome::NotASave;
    a.reason = std::move(reason);
    return a;
}

Statement Prepare(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* statement = nullptr;
    code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return Statement(statement);
}

// Runs a statement that yields one row and reads its first column; returns the error code.
template <typename Read>
int QueryOne(sqlite3* db, const char* sql, Read read) {
    int code;
    auto statement = Prepare(db, sql, code);
    if (code != SQLITE_OK)
        return code;
    code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW)
        return code == SQLITE_DONE ? SQLITE_MISMATCH : code;
    read(statement.get());
    return SQLITE_OK;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& value) {
    return QueryOne(db, sql, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 0); });
}

int QueryText(sqlite3* db, const char* sql, std::string& value) {
    return QueryOne(db, sql, [&](sqlite3_stmt* s) {
        const auto* text = sqlite3_column_text(s, 0);
        value = text ? reinterpret_cast<const char*>(text) : "";
    });
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

Attempt CreateSchema(Attempt a) {
    sqlite3* db = a.db.get();
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id = " +
        std::to_string(kApplicationId) +
        ";PRAGMA user_version = " + std::to_string(SqliteStore::kSchemaVersion) + ";COMMIT;";
    if (int code = Exec(db, sql.c_str()); code != SQLITE_OK)
        return Failed(db, code, "cannot create the save");
    return a;
}

Attempt LoadValues(Attempt a) {
    sqlite3* db = a.db.get();
    int code;
    auto rows = Prepare(db, "SELECT key, value FROM settings", code);
    if (code != SQLITE_OK)
        return NotASave(std::string("its table of settings cannot be read: ") + sqlite3_errmsg(db));
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const int64_t value = sqlite3_column_int64(rows.get(), 1);
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
            sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            return NotASave("it holds an entry that is not a 32-bit integer under a text key");
        a.values[reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0))] =
            static_cast<int32_t>(value);
    }
    if (code != SQLITE_DONE)
        return Failed(db, code, "cannot read the settings");
    // Every write is an upsert on the key: a table without its key could never be saved to.
    if (Prepare(db, kUpsert, code); code != SQLITE_OK)
        return NotASave(std::string("its table of settings cannot be written: ") + sqlite3_errmsg(db));
    return a;
}

// Whether the open file is a save of ours that this game can read; `blank` when it is a new file.
Attempt CheckIsOurs(Attempt a, const std::string& game, bool& blank) {
    sqlite3* db = a.db.get();
    int code;
    int64_t applicationId = 0, version = 0, objects = 0;
    if ((code = QueryInt(db, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (code = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (code = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
        return Failed(db, code, "cannot read");
    blank = applicationId == 0 && version == 0 && objects == 0;
    if (!blank && applicationId != kApplicationId)
        return NotASave(game.empty() ? "it is not a save of this game" : "it is not a " + game + " save");
    if (!blank && version > SqliteStore::kSchemaVersion)
        return NotASave("it was written by a newer version of the game (save version " +
                        std::to_string(version) + ")");
    if (!blank && version < 1)
        return NotASave("it has no save version");

    std::string verdict;
    if ((code = QueryText(db, "PRAGMA quick_check", verdict)) != SQLITE_OK)
        return Failed(db, code, "cannot check");
    if (verdict != "ok")
        return NotASave("it is damaged (" + verdict + ")");
    return a;
}

Attempt TryOpen(const std::filesystem::path& path, const std::string& game) {
    Attempt a;
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    a.db.reset(raw);
    if (code != SQLITE_OK)
        return Failed(raw, code, "cannot open");
    sqlite3_extended_result_codes(raw, 1);
    if (sqlite3_db_readonly(raw, "main") == 1)
        return Failed(nullptr, SQLITE_READONLY, "cannot write");
    // Another program may hold the file for a moment: wait for it while opening; once open, the
    // writer tries again on its own.
    sqlite3_busy_timeout(raw, 2000);
    bool blank = false;
    a = CheckIsOurs(std::move(a), game, blank);
    if (a.outcome != Outcome::Opened)
        return a;

    // The schema goes into the file itself, before the journal mode changes: a new save killed at once
    // must not leave an empty file with its schema only in the journal.
    if (blank)
        a = CreateSchema(std::move(a));
    if (a.outcome == Outcome::Opened)
        a = LoadValues(std::move(a));
    if (a.outcome != Outcome::Opened)
        return a;
    std::string mode;
#ifdef __EMSCRIPTEN__
    // The page copies the folder to IndexedDB file by file, between frames: with the journal gone by
    // the end of each write, the save is one file, and every copy of it is whole.
    if ((code = QueryText(a.db.get(), "PRAGMA journal_mode = DELETE", mode)) != SQLITE_OK)
        return Failed(a.db.get(), code, "cannot write");
#else
    if ((code = QueryText(a.db.get(), "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK)
        return Failed(a.db.get(), code, "cannot write");
    if (mode != "wal")
        return Failed(nullptr, SQLITE_CANTOPEN, "cannot keep a write-ahead journal beside it");
#endif
    if ((code = Exec(a.db.get(), "PRAGMA synchronous = NORMAL")) != SQLITE_OK)
        return Failed(a.db.get(), code, "cannot set up");
    sqlite3_busy_timeout(a.db.get(), 0);
    return a;
}

// A save that cannot be written (a read-only file or folder, a full disk): its values, read without
// writing anything beside it. Failing that, the file alone, as it was last checkpointed.
Attempt TryRead(const std::filesystem::path& path, const std::string& game) {
    Attempt a;
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        std::string uri = "file:";
        for (const char c : path.string())
            uri += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
        uri += query;
        sqlite3* raw = nullptr;
        const int code = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        a = {};
        a.db.reset(raw);
        if (code != SQLITE_OK) {
            a = Failed(raw, code, "cannot open");
            continue;
        }
        bool blank = false;
        a = CheckIsOurs(std::move(a), game, blank);
        if (a.outcome == Outcome::Opened && !blank)
            a = LoadValues(std::move(a));
        if (a.outcome == Outcome::Opened)
            return a;
    }
    return a;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the file and its journal files to <name>.corrupt-<UTC time>, beside it. A journal left at
// the old name would be replayed into the new save. False when the file itself could not be moved.
bool MoveAside(const std::filesystem::path& path, std::filesystem::path& aside, std::string& reason) {
    const std::string stem = path.string() + ".corrupt-" + UtcTimestamp();
    aside = stem;
    for (int n = 2; std::filesystem::exists(aside) || std::filesystem::exists(aside.string() + "-wal"); ++n)
        aside = stem + "-" + std::to_string(n);
    std::error_code failure;
    std::filesystem::rename(path, aside, failure);
    if (failure) {
        reason = "cannot move it aside: " + failure.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path journal = path.string() + suffix;
        if (std::filesystem::exists(journal, failure))
            std::filesystem::rename(journal, aside.string() + suffix, failure);
    }
    return true;
}

}  // namespace

// Commits the frames handed to it on a thread of its own, with the connection the save was opened
// with; SQLite's automatic checkpoints, which sync the file, run here too.
class SqliteStore::Writer {
public:
    Writer(SaveLock saveLock, Connection connection, Settings settings)
        : lock(std::move(saveLock)), db(std::move(connection)) {
        int code = SQLITE_OK;
        for (auto [statement, sql] : {std::pair{&begin, "BEGIN IMMEDIATE"},
                                      {&upsert, kUpsert},
                                      {&commit, "COMMIT"},
                                      {&rollback, "ROLLBACK"}})
            if (code == SQLITE_OK)
                *statement = Prepare(db.get(), sql, code);
        if (code != SQLITE_OK) {
            problem = std::string("cannot prepare its statements: ") + sqlite3_errmsg(db.get());
            return;
        }
        sqlite3_wal_autocheckpoint(db.get(), settings.checkpointPages);
#ifndef __EMSCRIPTEN__
        worker = std::thread([this] { Run(); });
#endif
    }

    ~Writer() {
        Finish();
        // Statements before their connection.
        begin.reset();
        upsert.reset();
        commit.reset();
        rollback.reset();
    }

    // Writes what was handed over, then stops; false when that could not be written.
    bool Finish() {
#ifdef __EMSCRIPTEN__
        return WaitUntilWritten();
#else
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (worker.joinable())
            worker.join();
        return Idle();
#endif
    }

    // No threads in a browser, and no disk to wait for: the page keeps the file in memory and copies
    // its folder to IndexedDB once the frame is over. So there each frame's batch is written at once.
    bool Started() const {
#ifdef __EMSCRIPTEN__
        return problem.empty();
#else
        return worker.joinable();
#endif
    }

    bool Idle() const {
        return queued.empty() && batch.empty();
    }

    void Hand(const Changes& changes) {
        {
            std::lock_guard lock(mutex);
            for (const auto& [key, value] : changes)
                queued.insert_or_assign(key, value);
        }
#ifdef __EMSCRIPTEN__
        WaitUntilWritten();
#else
        wake.notify_one();
#endif
    }

    bool WaitUntilWritten() {
        std::unique_lock lock(mutex);
#ifdef __EMSCRIPTEN__
        if (WriteHandedOver(lock) == Pass::Written)
            PersistFolder();
#else
        const int from = attempts;
        done.wait(lock, [&] { return Idle() || (failures > 0 && attempts > from); });
#endif
        return Idle();
    }

    // The cause of the last refused write; only once the writer has finished.
    const std::string& LastError() const { return message; }

    std::string TakeProblem() {
        std::lock_guard lock(mutex);
        return std::exchange(problem, {});
    }

private:
    void Run() {
        // After a refused write, try again at about the pace of frames.
        constexpr auto kRetry = std::chrono::milliseconds(16);
        std::unique_lock lock(mutex);
        for (;;) {
            if (batch.empty())
                wake.wait(lock, [this] { return !queued.empty() || stopping; });
            else if (!stopping)
                wake.wait_for(lock, kRetry, [this] { return stopping; });
            const Pass pass = WriteHandedOver(lock);
            if (pass == Pass::Nothing || (stopping && pass == Pass::Refused))
                return;  // stopping, with everything written or the rest refused
        }
    }

    enum class Pass { Nothing, Written, Refused };

    // With the lock held, released while writing: what was handed over joins any batch refused
    // before, and the batch is written.
    Pass WriteHandedOver(std::unique_lock<std::mutex>& lock) {
        // Later frames overwrite earlier ones key by key: the result is the state after the last.
        for (auto& [key, value] : queued)
            batch.insert_or_assign(key, value);
        queued.clear();
        if (batch.empty())
            return Pass::Nothing;
        lock.unlock();
        const bool written = Write();
        lock.lock();
        ++attempts;
        if (written) {
            batch.clear();
            failures = 0;
        } else {
            Failed();
        }
        done.notify_all();
        return written ? Pass::Written : Pass::Refused;
    }

    bool Write() {
        bool ok = sqlite3_step(begin.get()) == SQLITE_DONE;
        sqlite3_reset(begin.get());
        for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
            sqlite3_bind_text(upsert.get(), 1, it->first.data(), static_cast<int>(it->first.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(upsert.get(), 2, it->second);
            ok = sqlite3_step(upsert.get()) == SQLITE_DONE;
            sqlite3_reset(upsert.get());
        }
        sqlite3_clear_bindings(upsert.get());
        if (ok) {
            ok = sqlite3_step(commit.get()) == SQLITE_DONE;
            sqlite3_reset(commit.get());
        }
        if (!ok) {
            code = sqlite3_errcode(db.get());
            message = sqlite3_errmsg(db.get());
            if (!sqlite3_get_autocommit(db.get())) {
                sqlite3_step(rollback.get());
                sqlite3_reset(rollback.get());
            }
        }
        return ok;
    }

    // With the lock held. A file kept busy by another program is worth a word only when it lasts.
    void Failed() {
        constexpr int kQuietBusyTries = 30;
        if (++failures == ((code & 0xff) == SQLITE_BUSY ? kQuietBusyTries : 1))
            problem = "cannot write progress (" + message + "); still trying";
    }

    SaveLock lock;  // released after the connection closes
    Connection db;
    Statement begin, upsert, commit, rollback;
    int code = SQLITE_OK;  // of the last failed write, with its message
    std::string message;

    std::mutex mutex;  // guards what follows
    std::condition_variable wake, done;
    Changes queued;  // handed over, not yet taken by the writer
    Changes batch;   // being written, or refused and waiting to be tried again
    int attempts = 0;
    int failures = 0;     // in a row
    std::string problem;  // for the frame thread to log
    bool stopping = false;
    std::thread worker;
};

SqliteStore::Opened SqliteStore::Open(const std::filesystem::path& path, Log& log, std::string& error,
                                      Settings settings) {
    std::error_code failure;
    if (std::filesystem::is_directory(path, failure)) {
        error = path.string() + ": is a folder, not a save file";
        return {};
    }
    auto inMemory = [&](const std::string& reason, const Changes& values = {}) {
        log.Warning("save " + path.string() + ": " + reason + "; progress will not be kept");
        return Opened{std::make_unique<MemoryStore>(values), false};
    };
    // Progress that can be read is played on, even where it cannot be kept.
    auto readOnly = [&](const std::string& reason) {
        Attempt read = TryRead(path, settings.game);
        if (read.outcome != Outcome::Opened)
            return inMemory(reason);
        read.db.reset();
        return inMemory(reason + "; playing on the progress it holds", read.values);
    };
    auto inUse = [&] {
        error = "save " + path.string() + ": another game is playing on it; close that one first";
        return Opened{nullptr, false, true};
    };
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), failure);
        if (failure)
            return inMemory("cannot create its folder (" + failure.message() + ")");
    }

    Attempt a;
    const bool exists = std::filesystem::exists(path, failure);
    const bool empty = exists && std::filesystem::file_size(path, failure) == 0 && !failure;
    // Before anything is read or moved: the file may be another running game's.
    SaveLock lock;
    if (lock.Take(path) == SaveLock::Result::InUse)
        return inUse();
    if (empty)
        a = NotASave("it is empty");
    else
        a = TryOpen(path, settings.game);
    if (a.outcome == Outcome::NotASave) {
        a.db.reset();
        std::filesystem::path aside;
        std::string reason;
        if (!MoveAside(path, aside, reason))
            return inMemory("unreadable as a save (" + a.reason + ") and " + reason);
        log.Warning("save " + path.string() + ": unreadable as a save (" + a.reason + "); moved it to " +
                    aside.string() + " and started a new game");
        // The lock went aside with the file.
        if (lock.Take(path) == SaveLock::Result::InUse)
            return inUse();
        a = TryOpen(path, settings.game);
    }
    if (a.outcome != Outcome::Opened)
        return readOnly(a.reason);

    auto writer = std::make_unique<Writer>(std::move(lock), std::move(a.db), settings);
    if (!writer->Started())
        return readOnly(writer->TakeProblem());
    auto store = std::make_unique<SqliteStore>(std::move(writer), log);
    for (auto& [key, value] : a.values)
        store->Preload(key, value);
#ifdef __EMSCRIPTEN__
    PersistFolder();  // a new save, or one moved aside
#endif
    return Opened{std::move(store), true};
}

SqliteStore::SqliteStore(std::unique_ptr<Writer> w, Log& l) : writer(std::move(w)), log(l) {}

SqliteStore::~SqliteStore() {
    if (!writer->Finish())
        log.Warning("save: the last progress could not be written (" + writer->LastError() + ")");
}

void SqliteStore::Persist(const std::map<std::string, int32_t, std::less<>>& changes) {
    writer->Hand(changes);
    ReportProblems();
}

bool SqliteStore::WaitUntilWritten() {
    const bool written = writer->WaitUntilWritten();
    ReportProblems();
    return written;
}

void SqliteStore::ReportProblems() {
    if (std::string problem = writer->TakeProblem(); !problem.empty())
        log.Warning("save: " + problem);
}

}  // namespace mm
