// The standard streams of a desktop program, made safe before anything else runs: a descriptor
// 0-2 closed at start gets /dev/null, so the data-directory lock or the log file opened later
// never takes its number (standard-error lines would then land in the log a second time), and
// SIGPIPE is ignored, so a reader that went away (`| head`, a log collector that ended) costs
// only the lines written there, never the level in play: a write that fails leaves the stream
// failed and later lines to it are dropped, while the game plays on and saves as on any stop.
#pragma once

namespace platform {

// Call first thing in main, before any file is opened or thread started.
void PrepareStandardStreams();

}  // namespace platform
