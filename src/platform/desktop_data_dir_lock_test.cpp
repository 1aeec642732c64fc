#include "platform/desktop_data_dir_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Whether a child process could take the lock on `dir`: 0 it could, 1 it was refused.
int LockInChild(const std::string& dir) {
    // The child inherits the parent's descriptor, but Take opens the folder anew, so its lock
    // competes with the parent's.
    const pid_t pid = fork();
    if (pid == 0) {
        std::string error;
        // Leaves without running the exit handlers or flushing the buffers copied from the parent.
        _exit(DataDirLock::Take(dir, error) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that did not exit normally gives -1, which matches neither expected answer.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataDirLock, ASecondCopyIsRefusedUntilTheFirstLetsGo) {
    const fs::path dir = fs::temp_directory_path() / ("lumora-lock-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::string error;
        auto first = DataDirLock::Take(dir.string(), error);
        ASSERT_TRUE(first);
        EXPECT_TRUE(error.empty());

        auto second = DataDirLock::Take(dir.string(), error);
        EXPECT_FALSE(second);
        EXPECT_NE(error.find("another copy of the game is using the data directory"),
                  std::string::npos)
            << error;
        EXPECT_EQ(LockInChild(dir.string()), 1);
    }
    // The first lock went out of scope with the block above.
    EXPECT_EQ(LockInChild(dir.string()), 0);
    // Nothing is left in the folder.
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

// A folder the player may write but not read (mode 0333) still keeps a second copy off it.
// Root reads any folder, so the copies run as an unprivileged user.
TEST(DataDirLock, AFolderThatCannotBeReadIsLockedThroughAFileInIt) {
    const fs::path dir = fs::temp_directory_path() / ("lumora-lock-wx-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, static_cast<fs::perms>(0333));
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string error;
        auto first = DataDirLock::Take(dir.string(), error);
        if (!first) _exit(3);
        auto second = DataDirLock::Take(dir.string(), error);
        if (second || error.find("another copy") == std::string::npos) _exit(4);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no unprivileged user, 3: no lock, 4: a second lock";
    fs::remove_all(dir);
}

// A folder that can be neither opened nor written gets no lock: the game refuses to start.
TEST(DataDirLock, NoLockAtAllIsARefusalWithTheReason) {
    std::string error;
    EXPECT_FALSE(DataDirLock::Take("/proc/no-such-folder-here", error));
    EXPECT_NE(error.find("cannot lock the data directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
