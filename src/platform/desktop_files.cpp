/*
 * Replaces a file's content by filling a temporary file next to it and renaming that over the
 * target. WriteFileAtomically writes and syncs the temporary, then hands it to ReplaceFile for the
 * rename. A failure in either step removes the temporary and reports the system's reason.
 */
#include "platform/desktop_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

std::string TemporaryFileFor(const std::string& path) {
    return path + ".tmp";
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temporary = TemporaryFileFor(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // write may take only part, say 4096 of 10000 bytes; the next turn then sends the other
        // 5904.
        written += static_cast<std::size_t>(n);
    }
    // The bytes reach the disk before the rename does, or a crash could keep the new name
    // with no content.
    const bool whole = written == bytes.size() && ::fsync(fd) == 0;
    // close may change errno, and the message needs the reason the write or fsync failed.
    const int savedErrno = errno;
    ::close(fd);
    if (!whole) {
        error = "cannot write " + temporary + ": " + std::strerror(savedErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    return ReplaceFile(temporary, path, error);
}

bool ReplaceFile(const std::string& temporary, const std::string& path, std::string& error) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
