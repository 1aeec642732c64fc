/*
 * Turns one parsed JSON element into an app record, and walks a whole catalogue text to say what
 * becomes of its problem records. The walk uses the same reader as GetAppPromotion::AppendRecords
 * and repeats its rules: stop at the first unreadable record or at the limit, skip a repeated id.
 * A rule changed in one place must change in the other, or the reported problems no longer match
 * the catalogue.
 */
#include "promotion/catalogue_text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/number_text.h"
#include "platform/remote_document.h"
#include "promotion/promotion_cache.h"
#include "promotion/promotion_view.h"

namespace lumora {
namespace {

using json = nlohmann::ordered_json;

// A value in its text form: a string as it stands, a number as its decimal text. Anything else
// (true, null, a list) has no text form and counts as missing.
std::optional<std::string> TextForm(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Unsigned is tested first because the library also answers true to is_number_integer for
    // unsigned values, and one above the signed range would not fit a long long.
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number_float()) return value.dump();
    return std::nullopt;
}

}  // namespace

std::optional<AppPromotionData> ReadPromotionRecord(const json& element, std::string& why) {
    if (!element.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    auto field = [&](const char* key, bool required) -> std::optional<std::string> {
        const auto it = element.find(key);
        if (it == element.end()) {
            if (required) why = engine::Str("no \"", key, "\"");
            // An absent optional key gives an empty text, while no value at all means failure; the
            // caller relies on that difference.
            return required ? std::nullopt : std::optional<std::string>(std::string());
        }
        std::optional<std::string> text = TextForm(*it);
        if (!text) why = engine::Str("\"", key, "\" is neither text nor a number");
        return text;
    };
    // The keys in the order they are read; only "full_image" may be missing.
    enum Key : std::size_t { kName, kLink, kImage, kFullImage, kId, kPackage, kScore };
    static constexpr std::array<std::pair<const char*, bool>, 7> kKeys = {{{"name", true},
                                                                           {"link", true},
                                                                           {"image", true},
                                                                           {"full_image", false},
                                                                           {"id", true},
                                                                           {"package", true},
                                                                           {"score", true}}};
    // Slot i holds the value of row i of kKeys, so the enum and the table must keep the same
    // order.
    std::array<std::string, kKeys.size()> v;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        // The first failing key in table order ends the read, so `why` names one fault: for
        // {"id":5} it is the missing "name".
        std::optional<std::string> text = field(kKeys[i].first, kKeys[i].second);
        if (!text) return std::nullopt;
        v[i] = std::move(*text);
    }
    const std::optional<int> score = engine::ParseInt<int>(v[kScore]);
    if (!score) {
        why = "\"score\" is not a whole number: " + v[kScore];
        return std::nullopt;
    }
    return AppPromotionData(v[kId], v[kName], v[kPackage], v[kImage], v[kFullImage], v[kLink],
                            *score);
}

namespace {

std::string Quoted(const std::string& text) {
    // Dumping as JSON escapes quotes and line breaks. The replace handler copes with bytes that
    // are not UTF-8, where the default one would throw.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Whether the downloads would fetch `address`: they take http and https only.
bool IsDownloadable(std::string_view address) {
    auto startsNoCase = [&](std::string_view prefix) {
        if (address.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return startsNoCase("http://") || startsNoCase("https://");
}

}  // namespace

void CheckCatalogue(const std::string& text, ConfigProblems& out) {
    const std::string key = "AppPromotion";
    auto add = [&](std::string member, std::string message) {
        out.push_back({key, std::move(member), std::move(message)});
    };
    // A text nested too deeply is not parsed; it takes the discarded value a syntax error gives,
    // and so the same message.
    const json list = platform::JsonNestsWithin(text)
                          ? json::parse(text, nullptr, /*allow_exceptions=*/false)
                          : json(json::value_t::discarded);
    if (list.is_discarded()) return add("", "not JSON; no app is shown");
    if (!list.is_array()) return add("", "not a JSON array; no app is shown");
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string member = std::to_string(i);
        // Tested before the record is read: with a limit of 32, the element at index 32 gets this
        // one message and its own faults go unreported.
        if (i == promotion::kMaxRecords)
            return add(member, engine::Str("only the first ", promotion::kMaxRecords,
                                           " records are read; this one and those after it are "
                                           "left out"));
        std::string why;
        const std::optional<AppPromotionData> record = ReadPromotionRecord(list[i], why);
        if (!record) return add(member, why + "; this record and those after it are left out");
        // A repeat is skipped before its addresses are checked, yet it still uses up one of the
        // limited places.
        if (std::find(ids.begin(), ids.end(), record->id) != ids.end()) {
            add(member, "the id " + Quoted(record->id) +
                            " is an earlier record's; this record is left out");
            continue;
        }
        ids.push_back(record->id);
        // From here on problems are only reported: the record stays in the catalogue, and one
        // record can yield several lines.
        if (!promotion::IsCacheableId(record->id))
            add(member, "the id " + Quoted(record->id) +
                            " is not a file name; its pictures are not cached");
        if (!IsOpenableLink(record->link))
            add(member, "the link " + Quoted(record->link) +
                            " is not an http, https or market address; a tap opens nothing");
        if (!IsDownloadable(record->image))
            add(member, "the image " + Quoted(record->image) +
                            " is not an http or https address; it is never downloaded");
        // A missing "full_image" arrives as an empty text, which is allowed; an empty "image" is
        // reported above.
        if (!record->fullImage.empty() && !IsDownloadable(record->fullImage))
            add(member, "the full image " + Quoted(record->fullImage) +
                            " is not an http or https address; it is never downloaded");
    }
}

}  // namespace lumora
