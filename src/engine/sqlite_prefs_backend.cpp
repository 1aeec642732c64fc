#include "engine/sqlite_prefs_backend.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/saturating.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The type column; these numbers are on players' disks, so they never change meaning.
enum class StoredType : int { Int = 0, Float = 1, Text = 2 };

// 'LMRA' in the header's application id, with the table shape's version beside it, so that a
// file of some other program (or of a newer layout) is never taken for ours and written into.
constexpr int kApplicationId = 0x4C4D5241;
constexpr int kSchemaVersion = 1;
// What PRAGMA table_info reports for the table kSchemaVersion creates: name, type, notnull, pk.
constexpr const char* kTableShape = "key TEXT 1 1,type INTEGER 1 0,value  0 0";

// Another instance of the game may be mid-commit; a flush waits this long for it.
constexpr int kBusyTimeoutMs = 2000;

// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Whether no connection anywhere has the -shm at `path` open. Every SQLite connection holds a
// read lock on one byte of it (its "dead man switch", byte 128) for as long as it uses the file,
// and removing a -shm in use would give the next connection an index of its own.
bool ShmUnused(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 128;
    probe.l_len = 1;
    const bool unused = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
    close(fd);
    return unused;
}

// Whether the file starts as every SQLite database does. A file we cannot read says yes and is
// left for SQLite to judge.
bool HasDatabaseHeader(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    return in.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::memcmp(header, kMagic, sizeof header) == 0;
}

// What a failed open leads to.
enum class Failure {
    None,
    // The file is not a store we can use: it is set aside and replaced by an empty one.
    BadFile,
    // The file may be fine but cannot be used now (locked, read-only, unreadable, missing
    // directory, full disk, a folder where a side file belongs): it is left exactly as it is,
    // read if it can be, and tried again at the next commit.
    Environment,
};

struct OpenResult {
    Failure failure = Failure::None;
    std::string reason;
};

// Only SQLite's own verdict on the content condemns a file. Everything else (a lock, a full
// disk, permissions, an I/O error on a side file it could not make) says nothing about the
// file: with the disk full, say, SQLite cannot make the -shm and reports an I/O error for a
// store that is perfectly sound.
// A file that starts like a database but whose header SQLite cannot read (a file cut short
// within its first page, say) is refused as "unsupported file format" with the generic error
// code: that is a verdict on the content too, and such a file never opens however long the
// game waits.
Failure ClassifyCheckError(int rc, const std::string& message) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Failure::BadFile;
        case SQLITE_ERROR:
            return message == "unsupported file format" ? Failure::BadFile : Failure::Environment;
        default:
            return Failure::Environment;
    }
}

// "file:" URI of `path` with SQLite's query parameters `query`; the characters a URI gives a
// meaning to are escaped.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || u < 0x21 || u >= 0x7f) {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 0xf];
        } else {
            uri += c;
        }
    }
    return Str(uri, "?", query);
}

class Statement {
  public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(_stmt); }

    int Prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr);
    }
    void Finalize() {
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }
    sqlite3_stmt* get() const { return _stmt; }

  private:
    sqlite3_stmt* _stmt = nullptr;
};

// Decodes one row's value into `out`; false when the row does not hold what its type says.
bool ReadValue(sqlite3_stmt* row, int typeColumn, int valueColumn, PrefsValue& out) {
    const int storage = sqlite3_column_type(row, valueColumn);
    switch (static_cast<StoredType>(sqlite3_column_int(row, typeColumn))) {
        case StoredType::Int: {
            if (storage != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(row, valueColumn);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return false;
            out.emplace<int>(static_cast<int>(v));
            return true;
        }
        case StoredType::Float:
            // SQLite keeps no NaN: binding one stores NULL.
            if (storage == SQLITE_NULL) {
                out.emplace<float>(std::numeric_limits<float>::quiet_NaN());
                return true;
            }
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return false;
            // Exact for what the game wrote (the double was made from a float); a real beyond
            // a float's range, written by something else, reads as an infinity.
            out.emplace<float>(NarrowToFloat(sqlite3_column_double(row, valueColumn)));
            return true;
        case StoredType::Text: {
            if (storage != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, valueColumn));
            const int size = sqlite3_column_bytes(row, valueColumn);
            out.emplace<std::string>(text ? text : "", text ? static_cast<std::size_t>(size) : 0);
            return true;
        }
    }
    return false;
}

class SqlitePrefsBackend final : public PrefsBackend {
  public:
    explicit SqlitePrefsBackend(std::string path) : _path(std::move(path)) {
        if (!Open(false)) ReadWithoutWriting();
    }
    ~SqlitePrefsBackend() override { Close(); }

    PrefsMap Load() override;
    bool Commit(const std::vector<PrefsChange>& changes) override;
    bool CanSave() const override { return _db != nullptr; }
    bool LoadedAll() const override { return _loadedAll; }
    bool Reopen() override { return _db || Open(true); }

  private:
    // Opens the file for writing, setting it aside first when it is damaged; false (with the
    // reason logged) when it cannot be written now.
    bool Open(bool retry);
    OpenResult TryOpen();
    OpenResult CreateAtomically();
    void RemoveStaleNewStores();
    OpenResult Check(bool& empty);
    OpenResult Configure(bool createTable);
    void RepairSideFiles();
    void ReadWithoutWriting();
    bool SetAside(std::string& aside, std::string& error);
    void Close();
    PrefsMap ReadRows(sqlite3_stmt* select);

    // Runs a statement that yields at most one row and returns that row's columns as text.
    int QueryRow(const char* sql, std::vector<std::string>& row);
    // Runs a prepared statement to the end and makes it ready for reuse.
    int Run(sqlite3_stmt* stmt);
    std::string Error() const { return _db ? sqlite3_errmsg(_db) : "no database"; }

    std::string _path;
    sqlite3* _db = nullptr;
    std::string _lastError;  // of the last failed Run(), which resets the statement
    // What ReadWithoutWriting() found when the file could not be opened for writing.
    PrefsMap _readOnlyValues;
    bool _loadedAll = true;
    Statement _begin, _commit, _rollback, _upsert, _remove, _selectAll;
};

bool SqlitePrefsBackend::Open(bool retry) {
    std::vector<std::string> madeHere;
    for (const char* suffix : kCompanionSuffixes)
        if (!PathExists(_path + suffix)) madeHere.push_back(_path + suffix);
    OpenResult result = TryOpen();
    if (result.failure == Failure::BadFile) {
        Close();
        std::string aside, moveError;
        if (!SetAside(aside, moveError)) {
            Log::Error(Str("prefs: ", _path, " is unusable (", result.reason,
                           ") and could not be moved aside (", moveError,
                           "); preferences cannot be saved for now"));
            return false;
        }
        Log::Error(Str("prefs: ", _path, " is unusable (", result.reason, "); moved it to ", aside,
                       " and started an empty store"));
        result = TryOpen();
    }
    if (result.failure != Failure::None) {
        Close();
        // A failed open can leave side files behind that it made before the disk turned out
        // to be full, say: a -shm (an index SQLite rebuilds) or an empty journal. They hold
        // nothing, so they go, and the files stay as they were.
        for (const std::string& side : madeHere) {
            std::error_code ec;
            if (!fs::is_regular_file(side, ec)) continue;
            if (side.ends_with("-shm") ? ShmUnused(side) : fs::file_size(side, ec) == 0 && !ec)
                fs::remove(side, ec);
        }
        if (retry)
            Log::Warning(Str("prefs: still cannot write ", _path, " (", result.reason, ")"));
        else
            Log::Error(Str("prefs: cannot open ", _path, " for writing (", result.reason,
                           "); preferences cannot be saved for now, the file is left as it is"));
        return false;
    }
    return true;
}

OpenResult SqlitePrefsBackend::TryOpen() {
    const bool existed = PathExists(_path);
    std::error_code ec;
    // Whatever sits at the path, a folder say, is not ours to move.
    if (existed && !fs::is_regular_file(_path, ec))
        return {Failure::Environment, "not a regular file"};
    const std::uintmax_t size = existed ? fs::file_size(_path, ec) : 0;
    if (!existed || (!ec && size == 0)) {
        // Journal files without a database would be replayed into the new one (a database that
        // has been in WAL mode always has its header written).
        for (const char* suffix : kCompanionSuffixes)
            if (PathExists(_path + suffix))
                return {Failure::BadFile, Str("a leftover ", suffix, " file without its database")};
        if (!existed)
            if (OpenResult created = CreateAtomically(); created.failure != Failure::None)
                return created;
    } else if (!HasDatabaseHeader(_path)) {
        // Decided before SQLite sees the file: on closing a file it cannot read, SQLite deletes
        // the journal files beside it, which belong in the aside copy.
        return {Failure::BadFile, "not an SQLite database"};
    }
    // A folder (or anything but a file) where a side file belongs: SQLite would open the store
    // and then refuse every write as read-only, for the whole run.
    for (const char* suffix : kCompanionSuffixes)
        if (PathExists(_path + suffix) && !fs::is_regular_file(_path + suffix, ec))
            return {Failure::Environment, Str("the ", suffix, " file is not a regular file")};
    RepairSideFiles();
    // No SQLITE_OPEN_CREATE: the file exists by now, made whole by CreateAtomically() if by us.
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    // Opening reads nothing yet, so a failure here is about the file's surroundings.
    if (rc != SQLITE_OK) return {Failure::Environment, Error()};
    // SQLite quietly opens a file it may not write for reading only; reading it this way would
    // make side files as read-only as the file, which stop every save once it is writable again.
    if (sqlite3_db_readonly(_db, "main") == 1) return {Failure::Environment, "read-only file"};
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    bool empty = false;
    if (OpenResult checked = Check(empty); checked.failure != Failure::None) return checked;
    return Configure(empty);
}

// A copy of the game killed while it made its store leaves the half-made one behind under its
// process number; once that process is gone, nobody will finish it.
void SqlitePrefsBackend::RemoveStaleNewStores() {
    const fs::path store(_path);
    const std::string prefix = store.filename().string() + ".new-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(
             store.parent_path().empty() ? fs::path(".") : store.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        for (const char* suffix : kCompanionSuffixes)
            if (rest.ends_with(suffix)) rest.remove_suffix(std::string_view(suffix).size());
        const std::optional<long long> pid = ParseInt<long long>(rest);
        if (!pid || *pid <= 0 || *pid > std::numeric_limits<pid_t>::max()) continue;
        if (kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removed;
        fs::remove(entry.path(), removed);
    }
}

// Makes a new store under a name of its own and moves it into place complete, never over a
// file that is there: another copy of the game starting at the same moment sees either no
// store or a whole one, never a half-made file to take for leftovers.
OpenResult SqlitePrefsBackend::CreateAtomically() {
    const std::string temp = Str(_path, ".new-", static_cast<long long>(getpid()));
    const auto removeTemp = [&] {
        std::error_code ec;
        fs::remove(temp, ec);
        for (const char* suffix : kCompanionSuffixes) fs::remove(temp + suffix, ec);
    };
    removeTemp();
    RemoveStaleNewStores();
    OpenResult result;
    if (sqlite3_open_v2(temp.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        result = {Failure::Environment, Error()};
    else
        result = Configure(true);
    // Closing checkpoints the new file, so it needs no side files when it moves.
    Close();
    if (result.failure != Failure::None) {
        removeTemp();
        return result;
    }
    if (link(temp.c_str(), _path.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: a plain rename, which the folder lock of the game
        // keeps from replacing another copy's store.
        std::error_code ec;
        fs::rename(temp, _path, ec);
        if (ec) {
            removeTemp();
            return {Failure::Environment,
                    Str("cannot move the new store into place: ", ec.message())};
        }
    }
    // On EEXIST another copy made the store first, and that one is used.
    removeTemp();
    return {};
}

// A read-only open leaves its -shm (and any -wal it made) as read-only as the store file was;
// once the file is writable again, SQLite opens them read-only too and refuses every write.
// They are made writable like the file. A -shm that cannot be is removed when no connection
// uses it: it only indexes the -wal, and SQLite rebuilds it.
void SqlitePrefsBackend::RepairSideFiles() {
    struct stat db {};
    if (access(_path.c_str(), W_OK) != 0 || stat(_path.c_str(), &db) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = _path + suffix;
        std::error_code ec;
        if (!fs::is_regular_file(side, ec) || access(side.c_str(), W_OK) == 0) continue;
        if (chmod(side.c_str(), db.st_mode & 07777) == 0 && access(side.c_str(), W_OK) == 0) {
            Log::Info(Str("prefs: made ", side, " writable again"));
        } else if (std::string_view(suffix) == "-shm" && ShmUnused(side) &&
                   unlink(side.c_str()) == 0) {
            Log::Info(Str("prefs: removed the read-only ", side));
        }
    }
}

// The store cannot be written now; it is read, if it can be, without leaving anything behind
// and without taking locks that would hold up the write of a later commit.
void SqlitePrefsBackend::ReadWithoutWriting() {
    // No file, nothing saved: every value this run has is the whole truth (a fresh folder on a
    // full disk, say).
    std::error_code ec;
    if (fs::symlink_status(_path, ec).type() == fs::file_type::not_found) return;
    _loadedAll = false;
    const std::string wal = _path + "-wal";
    const bool savesInWal = fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 0;
    // Two ways that make no side files and take no locks. Without locking (the "unix-none" file
    // layer) and in exclusive mode, SQLite keeps the index of the -wal in memory instead of a
    // -shm, so it reads the saves still in a -wal (after a crash, say). "immutable" reads the
    // main file alone, which is exactly right when there is no -wal.
    struct Way {
        std::string name;
        int flags;
        const char* vfs;
        const char* setup;
    };
    const Way withWal{_path, SQLITE_OPEN_READONLY, "unix-none", "PRAGMA locking_mode=EXCLUSIVE"};
    const Way mainFileOnly{FileUri(_path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr, nullptr};
    std::vector<const Way*> ways;
    if (savesInWal) ways.push_back(&withWal);
    ways.push_back(&mainFileOnly);
    if (!savesInWal) ways.push_back(&withWal);
    if (fs::is_regular_file(_path, ec)) {
        for (const Way* way : ways) {
            const char* how = way == &withWal ? "without locks" : "immutable";
            if (sqlite3_open_v2(way->name.c_str(), &_db, way->flags, way->vfs) == SQLITE_OK &&
                (!way->setup ||
                 sqlite3_exec(_db, way->setup, nullptr, nullptr, nullptr) == SQLITE_OK)) {
                bool empty = false;
                Statement select;
                if (Check(empty).failure == Failure::None &&
                    (empty ||
                     select.Prepare(_db, "SELECT key, type, value FROM prefs") == SQLITE_OK)) {
                    if (!empty) _readOnlyValues = ReadRows(select.get());
                    _loadedAll = true;
                    select.Finalize();
                    Close();
                    if (savesInWal && way == &mainFileOnly)
                        Log::Warning(Str("prefs: read ", _path,
                                         " without its -wal file; the last "
                                         "saves show once the store can be written"));
                    else
                        Log::Info(Str("prefs: read ", _path, " (", how, ")"));
                    return;
                }
            }
            Log::Warning(Str("prefs: cannot read ", _path, " (", how, "): ", Error()));
            Close();
        }
    }
    Log::Error(Str("prefs: the saved preferences cannot be read now; starting from the defaults"));
}

// Decides whether the file is a sound store of ours, or empty, reading only: a file that fails
// must reach its aside copy byte for byte as it was.
OpenResult SqlitePrefsBackend::Check(bool& empty) {
    std::vector<std::string> row;
    if (int rc = QueryRow("PRAGMA quick_check(1)", row); rc != SQLITE_OK)
        return {ClassifyCheckError(rc, Error()), Error()};
    if (row.empty() || row[0] != "ok") {
        std::string problem = row.empty() ? "no answer" : row[0];
        std::replace(problem.begin(), problem.end(), '\n', ' ');  // one log line
        return {Failure::BadFile, Str("integrity check: ", problem)};
    }

    if (int rc = QueryRow("SELECT (SELECT application_id FROM pragma_application_id),"
                          " (SELECT user_version FROM pragma_user_version),"
                          " (SELECT count(*) FROM sqlite_master)",
                          row);
        rc != SQLITE_OK)
        return {ClassifyCheckError(rc, Error()), Error()};
    if (row.size() != 3) return {Failure::BadFile, "unreadable header"};
    if (row[0] == "0" && row[1] == "0" && row[2] == "0") {
        empty = true;
        return {};
    }
    if (row[0] != std::to_string(kApplicationId) || row[1] != std::to_string(kSchemaVersion))
        return {Failure::BadFile, Str("not a preferences file of this game (application id ",
                                      row[0], ", version ", row[1], ")")};

    if (int rc = QueryRow("SELECT group_concat(col, ',') FROM (SELECT name || ' ' || type || ' ' "
                          "|| \"notnull\" || ' ' || pk AS col FROM pragma_table_info('prefs') "
                          "ORDER BY cid)",
                          row);
        rc != SQLITE_OK)
        return {ClassifyCheckError(rc, Error()), Error()};
    if (row.empty() || row[0] != kTableShape)
        return {Failure::BadFile, Str("unexpected table shape '", row.empty() ? "" : row[0], "'")};
    return {};
}

OpenResult SqlitePrefsBackend::Configure(bool createTable) {
    // Durability: WAL with synchronous=NORMAL. A commit is complete once its frames are written
    // to the WAL file; they sit in the OS cache from then on, so the game being killed at any
    // moment loses no finished flush (the kill test checks this). Only a power cut or an OS
    // crash can roll back the last few flushes, and even then the file stays consistent. FULL
    // would add an fsync to every flush, a stall on the main thread that settings and progress
    // flags are not worth.
    std::vector<std::string> row;
    if (int rc = QueryRow("PRAGMA journal_mode=WAL", row); rc != SQLITE_OK)
        return {Failure::Environment, Error()};
    if (row.empty() || row[0] != "wal")
        Log::Warning(Str("prefs: ", _path, " cannot use write-ahead logging; journal mode is ",
                         row.empty() ? "unknown" : row[0]));
    if (sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {Failure::Environment, Error()};

    if (createTable) {
        const std::string create =
            Str("BEGIN IMMEDIATE;"
                "CREATE TABLE IF NOT EXISTS prefs("
                "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                "PRAGMA application_id=",
                kApplicationId, ";PRAGMA user_version=", kSchemaVersion, ";COMMIT;");
        if (sqlite3_exec(_db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            OpenResult failed{Failure::Environment, Error()};
            if (!sqlite3_get_autocommit(_db))
                sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
    }

    const std::pair<Statement*, const char*> statements[] = {
        {&_begin, "BEGIN IMMEDIATE"},
        {&_commit, "COMMIT"},
        {&_rollback, "ROLLBACK"},
        {&_upsert,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&_remove, "DELETE FROM prefs WHERE key = ?1"},
        {&_selectAll, "SELECT key, type, value FROM prefs"},
    };
    for (const auto& [statement, sql] : statements)
        if (statement->Prepare(_db, sql) != SQLITE_OK) return {Failure::Environment, Error()};
    return {};
}

// Renames the file to "<path>.corrupt-<unix seconds>[-n]", never over an existing file, and its
// journal files with it.
bool SqlitePrefsBackend::SetAside(std::string& aside, std::string& error) {
    const std::string base = Str(_path, ".corrupt-", static_cast<long long>(std::time(nullptr)));
    const auto taken = [](const std::string& name) {
        if (PathExists(name)) return true;
        for (const char* suffix : kCompanionSuffixes)
            if (PathExists(name + suffix)) return true;
        return false;
    };
    aside = base;
    for (int n = 1; taken(aside); ++n) aside = Str(base, "-", n);

    std::error_code ec;
    if (PathExists(_path)) {
        fs::rename(_path, aside, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = _path + suffix;
        if (!PathExists(companion)) continue;
        fs::rename(companion, aside + suffix, ec);
        // A journal left behind would be replayed into the new file, so it must go either way.
        if (ec && !fs::remove(companion, ec)) {
            error = Str("cannot move or remove ", companion, ": ", ec.message());
            return false;
        }
    }
    return true;
}

void SqlitePrefsBackend::Close() {
    for (Statement* s : {&_begin, &_commit, &_rollback, &_upsert, &_remove, &_selectAll})
        s->Finalize();
    sqlite3_close_v2(_db);
    _db = nullptr;
}

int SqlitePrefsBackend::QueryRow(const char* sql, std::vector<std::string>& row) {
    row.clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.emplace_back(text ? text : "");
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // Finalizing keeps the error message of a failed step for Error().
    sqlite3_finalize(stmt);
    return rc;
}

int SqlitePrefsBackend::Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) _lastError = sqlite3_errmsg(_db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

PrefsMap SqlitePrefsBackend::ReadRows(sqlite3_stmt* row) {
    PrefsMap values;
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const int keySize = sqlite3_column_bytes(row, 0);
        if (!key) continue;
        std::string name(key, static_cast<std::size_t>(keySize));
        PrefsValue value;
        // One bad row (edited by hand, say) should not cost the player every other setting.
        if (!ReadValue(row, 1, 2, value)) {
            Log::Warning(Str("prefs: ignoring unreadable value of '", name, "' in ", _path));
            continue;
        }
        values.insert_or_assign(std::move(name), std::move(value));
    }
    if (rc != SQLITE_DONE)
        Log::Error(Str("prefs: reading ", _path, " stopped early: ", Error(), "; loaded ",
                       values.size(), " keys"));
    sqlite3_reset(row);
    return values;
}

PrefsMap SqlitePrefsBackend::Load() {
    if (!_db) return std::exchange(_readOnlyValues, {});
    return ReadRows(_selectAll.get());
}

bool SqlitePrefsBackend::Commit(const std::vector<PrefsChange>& changes) {
    if (!_db) return false;
    const auto fail = [&](const char* step) {
        Log::Warning(Str("prefs: commit to ", _path, " failed at ", step, ": ", _lastError));
        if (!sqlite3_get_autocommit(_db)) Run(_rollback.get());
        return false;
    };
    if (Run(_begin.get()) != SQLITE_DONE) return fail("begin");
    for (const PrefsChange& change : changes) {
        sqlite3_stmt* stmt = change.value ? _upsert.get() : _remove.get();
        // The strings outlive the step, so SQLite need not copy them.
        sqlite3_bind_text64(stmt, 1, change.key.data(), change.key.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
        if (change.value) {
            const PrefsValue& value = *change.value;
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(stmt, 2, static_cast<int>(StoredType::Int));
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                sqlite3_bind_int(stmt, 2, static_cast<int>(StoredType::Float));
                sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_int(stmt, 2, static_cast<int>(StoredType::Text));
                sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        if (Run(stmt) != SQLITE_DONE) return fail(change.value ? "write" : "delete");
    }
    if (Run(_commit.get()) != SQLITE_DONE) return fail("commit");
    return true;
}

}  // namespace

std::unique_ptr<PrefsBackend> OpenSqlitePrefsBackend(const std::string& path) {
    try {
        return std::make_unique<SqlitePrefsBackend>(path);
    } catch (const std::exception& e) {
        Log::Error(Str("prefs: opening ", path, " failed: ", e.what()));
        return nullptr;
    }
}

}  // namespace engine
