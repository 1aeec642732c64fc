// The promotion's picture cache under the persistent data folder: folder + "/Apps/" + id +
// ".png" for icons and folder + "/AppsPromotion/" + id + ".png" for the popup's large pictures.
// The ids come from remote data, so only a plain file name is turned into a path, and every file
// is written whole (a temporary file in the same folder, then a rename) so that a crash or a full
// disk never leaves half a picture under a cache name. Checking what is written is the caller's
// job (platform::ImageDecoder); this unit only names, writes, reads and removes files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::promotion {

inline constexpr std::string_view kIconFolder = "/Apps/";
inline constexpr std::string_view kPictureFolder = "/AppsPromotion/";
// A picture larger than this is refused by the download itself.
inline constexpr std::size_t kMaxDownloadBytes = 4u << 20;
// Records read from one catalogue text; later ones are left out, with a log line, so a long
// remote list cannot start unbounded downloads or fill the disk.
inline constexpr std::size_t kMaxRecords = 32;

// Whether `id` may name a cache file: not empty, no path separator ('/' or '\\'), not "." or
// "..", no NUL and no control characters. Anything else could leave the cache folder.
[[nodiscard]] bool IsCacheableId(std::string_view id);

// dataFolder + folder + id + ".png", or nothing for an id that IsCacheableId refuses.
[[nodiscard]] std::optional<std::string> CachePath(std::string_view dataFolder,
                                                   std::string_view folder, std::string_view id);

// Writes `bytes` to `path` whole or not at all: into a temporary file beside it, flushed to the
// disk, then renamed over `path`. Creates the folder when missing. On failure nothing is left
// behind and `error` says why.
bool WriteFileWhole(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

// The file's bytes, up to kMaxDownloadBytes; nothing when it cannot be read or is larger.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadCacheFile(const std::string& path,
                                                                     std::string& error);

[[nodiscard]] bool CacheFileExists(const std::string& path);
void RemoveCacheFile(const std::string& path);

}  // namespace lumora::promotion
