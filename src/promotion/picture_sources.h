// Which address each cached large picture of the promotion popup was fetched from, kept in the
// preference store under one key as a JSON object (id -> address). A record whose address has
// changed since (the operator put up a new picture under the same id) is fetched again instead
// of being shown from the old file. The icons need none of this: the catalogue fetches every
// icon again each time it is rebuilt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PrefsStore;
}

namespace lumora::promotion {

inline constexpr std::string_view kPictureSourcesKey = "AppsPromotionSources";

// The address the cached picture of `id` came from; empty when none is known.
[[nodiscard]] std::string PictureSource(const engine::PrefsStore& prefs, std::string_view id);
// The cached picture of `id` now holds what `address` served.
void SetPictureSource(engine::PrefsStore& prefs, std::string_view id, std::string_view address);
// Forgets the addresses of every id not in `ids`, as their files go too.
void KeepPictureSources(engine::PrefsStore& prefs, const std::vector<std::string>& ids);

}  // namespace lumora::promotion
