/*
 * Checks that a held data folder lock refuses a second taker, both in this process and in a forked
 * child, and that it is free again once the holder is destroyed.
 */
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

}  // namespace
}  // namespace platform
