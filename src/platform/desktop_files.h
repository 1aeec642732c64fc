// Writing a file of the data folder whole or not at all: the bytes go to a temporary file
// beside it, reach the disk, and are renamed over the old file, so a crash or a full disk
// leaves the old file or the new one, never half of one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The temporary name WriteFileAtomically uses for `path`; a writer that makes the file by other
// means (a picture encoder) writes here and then calls ReplaceFile.
std::string TemporaryFileFor(const std::string& path);

// False, with the reason in `error`, when the file could not be written; `path` is unchanged then.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                                       std::string& error);

// Moves `temporary` over `path`; on failure removes `temporary` and leaves `path` unchanged.
[[nodiscard]] bool ReplaceFile(const std::string& temporary, const std::string& path,
                               std::string& error);

}  // namespace platform
