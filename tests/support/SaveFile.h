// Reads and edits save files with SQLite directly, as a player or support would with the shell,
// so tests see what is really on disk rather than what the store believes.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mm::test {

inline void ExecSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    int code = sqlite3_open(file.c_str(), &db);
    char* message = nullptr;
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string what = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    if (code != SQLITE_OK)
        throw std::runtime_error(file.string() + ": " + what);
}

// Every row of the settings table.
inline std::map<std::string, int64_t> ReadSettings(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::map<std::string, int64_t> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                sqlite3_column_int64(statement, 1);
    const std::string error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!statement)
        throw std::runtime_error(file.string() + ": " + error);
    return rows;
}

// The analytics events the save still holds for the analytics file, as (number, line), in order;
// none for a save without their table.
inline std::vector<std::pair<int64_t, std::string>> ReadHeldEvents(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::vector<std::pair<int64_t, std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT number, line FROM events ORDER BY number", -1, &statement, nullptr) ==
            SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int64(statement, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace mm::test
