// The browser's preference store: the text kept under the page's storage key is outside input
// (another version of the game, a browser extension, a person with the developer tools). Any
// text must open as the values of its entries that read (the text set aside when one does
// not), or as an empty store with the text set aside, and whatever a page then flushes, the
// next page must read back.
//
// The input is the stored text, then optionally a line "#writes" and preference lines
// (fuzz_support.h) that the first page writes and flushes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "map_storage.h"
#include "web_prefs.h"

namespace {

using fuzzing::Fail;
using lumora::web::MapStorage;

// Whether `s` is well-formed UTF-8: the store's text is JSON, which cannot carry other bytes.
bool ValidUtf8(const std::string& s) {
    static constexpr unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        std::size_t more = 0;
        if (lead >= 0xF0 && lead < 0xF8)
            more = 3;
        else if (lead >= 0xE0 && lead < 0xF0)
            more = 2;
        else if (lead >= 0xC0 && lead < 0xE0)
            more = 1;
        else if (lead >= 0x80)
            return false;
        if (s.size() - i <= more) return false;
        unsigned point = more == 0 ? lead : lead & (0x3Fu >> more);
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        if (point < kLeast[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::unique_ptr<engine::PrefsStore> Open(const std::shared_ptr<MapStorage>& storage) {
    return std::make_unique<engine::PrefsStore>(
        lumora::web::MakeWebPrefsBackend(storage, [](const std::string&) {}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    const auto [storedText, writeLines] =
        fuzzing::SplitAtLine(fuzzing::AsText(data, size), "#writes");
    const std::string stored(storedText);
    const engine::PrefsMap writes = fuzzing::ParsePrefsLines(writeLines);

    const std::optional<lumora::web::DecodedPrefs> read = lumora::web::DecodePrefs(stored);
    const engine::PrefsMap* decoded = read ? &read->values : nullptr;
    auto storage = std::make_shared<MapStorage>();
    storage->texts[lumora::web::kPrefsKey] = stored;
    auto page = Open(storage);
    const auto entries = page->Entries();
    if (decoded) {
        if (entries.size() != decoded->size()) Fail("the store opened other values than it holds");
        for (const auto& [key, value] : entries)
            if (!fuzzing::SameValue(decoded->at(key), value))
                Fail("the store opened another value");
    } else {
        if (!entries.empty()) Fail("a text that is not a store opened with values");
    }
    if ((!read || !read->skipped.empty()) &&
        storage->texts.count(std::string(lumora::web::kPrefsKey) + ".corrupt-1") == 0)
        Fail("a text with entries that do not read was not set aside");

    fuzzing::WriteAll(*page, writes);
    page->Flush();
    const engine::PrefsMap flushed = fuzzing::ValuesOf(*page);
    page.reset();

    const engine::PrefsMap again = fuzzing::ValuesOf(*Open(storage));
    // JSON cannot carry bytes that are not UTF-8; the store writes U+FFFD for them, so such a
    // key or text does not come back as it was, and a key holding U+FFFD may be the one it
    // came back as. The game's keys and texts are all UTF-8.
    const bool replacedKeys = std::any_of(flushed.begin(), flushed.end(),
                                          [](const auto& kv) { return !ValidUtf8(kv.first); });
    for (const auto& [key, value] : flushed) {
        const std::string* s = std::get_if<std::string>(&value);
        if (!ValidUtf8(key) || (s != nullptr && !ValidUtf8(*s))) continue;
        if (replacedKeys && key.find("\xEF\xBF\xBD") != std::string::npos) continue;
        const auto it = again.find(key);
        if (it == again.end()) Fail("a flushed key is missing on the next page");
        if (!fuzzing::SameValue(it->second, value)) Fail("a flushed value reads back changed");
    }
    return 0;
}
