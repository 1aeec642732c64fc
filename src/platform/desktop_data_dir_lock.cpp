#include "platform/desktop_data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log.h"

namespace platform {

std::unique_ptr<DataDirLock> DataDirLock::Take(const std::string& dir, std::string& error) {
    // The folder itself is locked where it can be opened: that works in a read-only folder too,
    // and leaves nothing behind. A folder that can be written but not read (mode 0333) cannot
    // be opened, so a file in it is locked instead. flock belongs to the open file, so a second
    // Take in this same process is refused as another process's would be, and the lock ends
    // with the process however it ends.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int folderError = errno;
        const std::string file = dir + "/" + kLockFileName;
        fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            error = engine::Str("cannot lock the data directory ", dir, " (",
                                std::strerror(folderError), "; ", kLockFileName, ": ",
                                std::strerror(errno),
                                "): another copy could use it at the same time; give the game "
                                "a folder it can read and write");
            return nullptr;
        }
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
    const int code = errno;
    close(fd);
    if (code == EWOULDBLOCK) {
        error = engine::Str("another copy of the game is using the data directory ", dir,
                            "; close it first, or give this one another --data-dir");
        return nullptr;
    }
    engine::Log::Warning(
        engine::Str("Cannot lock the data directory ", dir, ": ", std::strerror(code)));
    return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
}

DataDirLock::~DataDirLock() {
    if (_fd >= 0) close(_fd);
}

}  // namespace platform
