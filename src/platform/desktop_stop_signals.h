// The signals that ask a desktop program to end (SIGTERM from a session manager or `kill`,
// SIGINT from Ctrl+C, SIGHUP when the terminal goes, SIGQUIT from Ctrl+\) end it the way closing
// the window does: the frame loop sees the request, the game gets its pause notice and then its
// quit, so the level in play is saved. The handler only records which signal came; everything
// else happens on the main thread when the loop next looks.
#pragma once

#include <optional>
#include <string>

namespace platform {

class StopSignals {
  public:
    // Installs the handler for the four signals. Call it once, early in main.
    static void Catch();
    // The signal that asked the program to end, if one came since Catch.
    static std::optional<int> Received();
    // "SIGTERM", "SIGINT", ...
    static std::string Name(int signal);
    // For a program that blocks on a file descriptor (the driver reading its commands): blocks
    // the four signals in the calling thread and in every thread it starts from now on, so
    // they reach the program only inside WaitReadable. Call it before any thread starts.
    static void BlockOutsideWaits();
    // Lets in a stop signal that came while they were blocked; what Received then says.
    static std::optional<int> TakePending();
    // Waits until `fd` can be read without blocking or a stop signal arrives; false for the
    // signal (see Received) or an error other than an interruption.
    static bool WaitReadable(int fd);
};

}  // namespace platform
