// The desktop's preference file, opened on a database whose rows come from the input: any key,
// any number in the type column, any kind of value (a file edited by hand, written by another
// version, or damaged). The store must open with the rows it can read and skip the others,
// and what it then flushes must read back in the next run. An input starting "!raw\n" is
// written as the file's bytes instead, for files that are not databases at all.
//
// A row line is <type><kind><key>=<value>: type a digit (or '-' for -1) for the type column,
// kind one of i (integer), r (real), t (text), b (blob), n (null). After a line "#writes" come
// preference lines (fuzz_support.h) that the store writes and flushes.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/prefs_store.h"
#include "engine/sqlite_prefs_backend.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using fuzzing::Fail;

// The layout the store writes: its table, its application id ('LMRA') and version.
constexpr const char* kCreate =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
    "PRAGMA application_id=1280135745;PRAGMA user_version=1;";

void WriteDatabase(const std::string& path, std::string_view rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("cannot create the test database");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("cannot create the table");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                       &insert, nullptr);
    fuzzing::ForEachLine(rows, [&](std::string_view line) {
        const std::size_t eq = line.find('=');
        if (line.size() < 3 || eq == std::string_view::npos || eq < 2) return;
        const int type = line[0] == '-' ? -1 : line[0] - '0';
        const std::string_view key = line.substr(2, eq - 2);
        const std::string_view value = line.substr(eq + 1);
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, type);
        switch (line[1]) {
            case 'i':
                sqlite3_bind_int64(insert, 3, engine::ParseInt<long long>(value).value_or(0));
                break;
            case 'r':
                sqlite3_bind_double(insert, 3, std::strtod(std::string(value).c_str(), nullptr));
                break;
            case 't':
                sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
                break;
            case 'b':
                sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(insert, 3);
                break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    });
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    fuzzing::EmptyScratchFolder();
    const std::string path = (fuzzing::ScratchFolder() / "prefs.db").string();

    const auto [rows, writeLines] = fuzzing::SplitAtLine(fuzzing::AsText(data, size), "#writes");
    const engine::PrefsMap writes = fuzzing::ParsePrefsLines(writeLines);
    if (rows.starts_with("!raw\n")) {
        std::ofstream(path, std::ios::binary) << rows.substr(5);
    } else {
        WriteDatabase(path, rows);
    }

    engine::PrefsMap flushed;
    {
        engine::PrefsStore store(engine::OpenSqlitePrefsBackend(path));
        fuzzing::WriteAll(store, writes);
        store.Flush();
        if (store.HasUnflushedChanges()) Fail("a store on a file of its own refused a flush");
        flushed = fuzzing::ValuesOf(store);
    }
    const engine::PrefsMap again =
        fuzzing::ValuesOf(engine::PrefsStore(engine::OpenSqlitePrefsBackend(path)));
    fuzzing::CheckReadsBack(flushed, again);
    return 0;
}
