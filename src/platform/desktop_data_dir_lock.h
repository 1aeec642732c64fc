// Keeps two copies of the game off one data folder. Both would write the same preference store,
// log and caches, each believing its own copy of the player's progress; the second copy is
// refused instead, with a message the player can act on. The desktop game and the driver take
// the lock at start and hold it until they exit.
//
//     std::string why;
//     auto lock = platform::DataDirLock::Take(dataDir, why);
//     if (!lock) { print why; exit nonzero }
#pragma once

#include <memory>
#include <string>

namespace platform {

class DataDirLock {
  public:
    // The file locked in a folder that cannot be opened for reading; it stays in the folder.
    static constexpr const char* kLockFileName = "lumora.lock";

    // The lock on `dir`, or null with the reason in `error` when another process (or another
    // lock in this one) holds it, or when neither the folder nor a file in it can be opened.
    // A folder on a file system without locks gives a lock that holds nothing, with a log line:
    // refusing to start there would cost the player more than the lock protects.
    [[nodiscard]] static std::unique_ptr<DataDirLock> Take(const std::string& dir,
                                                           std::string& error);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

  private:
    explicit DataDirLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace platform
