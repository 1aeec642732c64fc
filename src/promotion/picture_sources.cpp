/*
 * Nothing is held in memory between calls: each function parses the stored text anew, and a change
 * writes the whole object back.
 */
#include "promotion/picture_sources.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/prefs_store.h"

namespace lumora::promotion {
namespace {

using json = nlohmann::ordered_json;

// The stored object; anything else there (an older build's text, damage) reads as empty, and
// every picture is then fetched once more.
json Read(const engine::PrefsStore& prefs) {
    // With exceptions off, text that does not parse yields a discarded value instead of throwing,
    // and the object test below turns it away.
    json sources =
        json::parse(prefs.GetString(kPictureSourcesKey, ""), nullptr, /*allow_exceptions=*/false);
    return sources.is_object() ? sources : json::object();
}

void Write(engine::PrefsStore& prefs, const json& sources) {
    prefs.SetString(kPictureSourcesKey, sources.empty() ? std::string() : sources.dump());
}

}  // namespace

std::string PictureSource(const engine::PrefsStore& prefs, std::string_view id) {
    const json sources = Read(prefs);
    const auto it = sources.find(std::string(id));
    // An entry that is not a string counts as unknown, since get would throw on it.
    return it != sources.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void SetPictureSource(engine::PrefsStore& prefs, std::string_view id, std::string_view address) {
    json sources = Read(prefs);
    sources[std::string(id)] = std::string(address);
    Write(prefs, sources);
}

void KeepPictureSources(engine::PrefsStore& prefs, const std::vector<std::string>& ids) {
    const json sources = Read(prefs);
    json kept = json::object();
    for (const auto& [id, address] : sources.items())
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) kept[id] = address;
    // The kept entries are a subset, so equal sizes mean nothing was dropped: 3 stored with 2
    // listed is written back as 2.
    if (kept.size() != sources.size()) Write(prefs, kept);
}

}  // namespace lumora::promotion
