// The save's end-of-frame commit as the frame thread sees it, over 10,000 frames of two changed keys
// (a plot being paid for writes its remaining price and the balance every frame), checkpoints included.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/SqliteStore.h"

namespace mm {
namespace {

constexpr int kFrames = 10000;

// A fresh folder on the same disk as a player's save would be.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mm-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void ReportMicroseconds(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["max_us"] = samples.back();
}

template <typename Commit>
double TimeUs(Commit commit) {
    const auto start = std::chrono::steady_clock::now();
    commit();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The argument is the time between frames in microseconds: back to back, frames pile up behind the
// writer and are merged; with time between them, as in play, each frame is written on its own and
// the frame thread pays for waking the writer.
void BM_StoreCommitTwoKeys(benchmark::State& state) {
    BenchFolder folder;
    Log log;
    std::string error;
    auto opened = SqliteStore::Open(folder.path / "save.db", log, error);
    Store& store = *opened.store;
    const auto between = std::chrono::microseconds(state.range(0));
    std::vector<double> samples;
    samples.reserve(kFrames);
    int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        store.SetInt("Plot1Remaining", 100000 - frame);
        store.SetInt("Coins", frame);
        samples.push_back(TimeUs([&] { store.Commit(); }));
        if (between.count())
            std::this_thread::sleep_for(between);
    }
    static_cast<SqliteStore&>(store).WaitUntilWritten();
    ReportMicroseconds(state, samples);
    state.counters["journal_kB"] =
        static_cast<double>(std::filesystem::file_size(folder.path / "save.db-wal")) / 1024;
}
BENCHMARK(BM_StoreCommitTwoKeys)->Arg(0)->Arg(1000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_StoreFrameWithNoChange(benchmark::State& state) {
    BenchFolder folder;
    Log log;
    std::string error;
    auto opened = SqliteStore::Open(folder.path / "save.db", log, error);
    for (auto _ : state) {
        opened.store->Commit();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StoreFrameWithNoChange);

// For comparison: the same commits made on the frame thread itself, automatic checkpoints included.
void BM_CommitTwoKeysCheckpointingInline(benchmark::State& state) {
    BenchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path / "save.db").c_str(), &db);
    sqlite3_exec(
        db,
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    std::vector<double> samples;
    samples.reserve(kFrames);
    int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        samples.push_back(TimeUs([&] {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (const auto& [key, value] : {std::pair{"Plot1Remaining", 100000 - frame}, {"Coins", frame}}) {
                sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
                sqlite3_bind_int(upsert, 2, value);
                sqlite3_step(upsert);
                sqlite3_reset(upsert);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }));
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    ReportMicroseconds(state, samples);
}
BENCHMARK(BM_CommitTwoKeysCheckpointingInline)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mm
