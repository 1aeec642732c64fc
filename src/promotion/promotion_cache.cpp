/*
 * Maps app ids to picture files and reads, writes and removes those files. An id becomes a path
 * only through CachePath, which applies IsCacheableId; the other functions take the path as given.
 * Failures are reported through return values and error texts or a log line, and the calls share
 * no state.
 */
#include "promotion/promotion_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace lumora::promotion {
namespace {

namespace fs = std::filesystem;

std::string SystemError() {
    return std::strerror(errno);
}

}  // namespace

bool IsCacheableId(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (const char c : id) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and count as
        // below 0x20. Unsigned, the bytes of a UTF-8 "é" pass.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::optional<std::string> CachePath(std::string_view dataFolder, std::string_view folder,
                                     std::string_view id) {
    if (!IsCacheableId(id)) return std::nullopt;
    return engine::Str(dataFolder, folder, id, ".png");
}

bool WriteFileWhole(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error) {
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot create " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Beside the target, so the rename stays on one file system and replaces it in one step.
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + SystemError();
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked, so the loop goes on from the first byte not yet
        // written.
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename: otherwise a crash soon after could leave the new name on a
    // file whose bytes never reached the disk.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Built before close, which can change errno.
    if (!ok) error = "cannot write " + temporary + ": " + SystemError();
    // The descriptor is closed even after a failed write, but the first error text is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot close " + temporary + ": " + SystemError();
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot rename " + temporary + " to " + path + ": " + SystemError();
    }
    if (!ok) fs::remove(temporary, ec);
    return ok;
}

std::optional<std::vector<std::uint8_t>> ReadCacheFile(const std::string& path,
                                                       std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read " + path + ": " + SystemError();
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    bool tooLarge = false;
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        // Checked before appending, so the buffer never exceeds the limit; a file of exactly
        // kMaxDownloadBytes is accepted.
        if (bytes.size() + n > kMaxDownloadBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end and on an error; only the stream's flag, read before
    // closing, tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        error = engine::Str(path, " is larger than ", kMaxDownloadBytes, " bytes");
        return std::nullopt;
    }
    if (failed) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

bool CacheFileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void RemoveCacheFile(const std::string& path) {
    std::error_code ec;
    // A file that is already gone sets no error, so it causes no warning.
    fs::remove(path, ec);
    if (ec) engine::Log::Warning("Cannot remove " + path + ": " + ec.message());
}

}  // namespace lumora::promotion
