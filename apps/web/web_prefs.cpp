#include "web_prefs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/saturating.h"

namespace lumora::web {
namespace {

using engine::Log;
using engine::PrefsMap;
using engine::PrefsValue;
using engine::Str;
using json = nlohmann::json;

constexpr const char* kMemoryNotice =
    "This browser does not let the game save: your progress will not be kept after this page "
    "closes.";

class WebPrefsBackend : public engine::PrefsBackend {
  public:
    WebPrefsBackend(std::shared_ptr<TextStorage> storage,
                    std::function<void(const std::string&)> notice)
        : _storage(std::move(storage)), _notice(std::move(notice)) {}

    PrefsMap Load() override {
        if (!_storage->Available()) {
            GoMemoryOnly("storage is unavailable");
            return {};
        }
        TakeTheStoreOver();
        const std::optional<std::string> text = _storage->Get(kPrefsKey);
        if (!text) return {};
        const std::optional<DecodedPrefs> decoded = DecodePrefs(*text);
        if (decoded && decoded->skipped.empty()) {
            _values = decoded->values;
            return _values;
        }
        // Not a store of ours, or one with entries that do not read: the text is kept under
        // another key for a look, and whatever reads of it stays in play.
        std::string aside = Str(kPrefsKey, ".corrupt-1");
        for (int n = 2; _storage->Get(aside); ++n) aside = Str(kPrefsKey, ".corrupt-", n);
        const bool kept = _storage->Set(aside, *text);
        if (decoded) {
            for (const std::string& key : decoded->skipped)
                Log::Warning(Str("prefs: ignoring unreadable value of '", key, "' in ", kPrefsKey));
            Log::Warning(Str("prefs: ", kPrefsKey, " had ", decoded->skipped.size(),
                             " unreadable entries; the rest are kept",
                             kept ? Str(", the whole text is also in ", aside) : std::string()));
            _values = decoded->values;
            return _values;
        }
        if (kept) {
            _storage->Remove(kPrefsKey);
            Log::Error(Str("prefs: ", kPrefsKey, " is not a preference store; moved it to ", aside,
                           " and started an empty store"));
        } else {
            Log::Error(Str("prefs: ", kPrefsKey,
                           " is not a preference store and could not be moved aside; started an "
                           "empty store"));
        }
        return {};
    }

    bool Commit(const std::vector<engine::PrefsChange>& changes) override {
        if (TakenOverElsewhere()) return false;
        PrefsMap next = _values;
        for (const engine::PrefsChange& change : changes) {
            if (change.value)
                next.insert_or_assign(change.key, *change.value);
            else
                next.erase(change.key);
        }
        _values = std::move(next);
        if (!_memoryOnly && _storage->Set(kPrefsKey, EncodePrefs(_values))) return true;
        if (!_memoryOnly) GoMemoryOnly("the browser refused to store the preferences");
        // The session's store is the memory one now, as the player was told: the commit landed
        // there. A later commit that fits goes back to the page's storage.
        if (_storage->Available() && _storage->Set(kPrefsKey, EncodePrefs(_values))) {
            _memoryOnly = false;
            Log::Info("prefs: the browser stores the preferences again");
        }
        return true;
    }

  private:
    // A page opening the store takes it over: its generation is one past the stored one.
    void TakeTheStoreOver() {
        if (_generation > 0) return;
        _generation = StoredGeneration() + 1;
        if (!_storage->Set(kGenerationKey, std::to_string(_generation)))
            Log::Warning("prefs: the page cannot mark the store as its own");
    }
    // Whether a page opened since this one has taken the store over: this page then writes
    // nothing more, so that it never puts an older game over the newer page's.
    bool TakenOverElsewhere() {
        if (_generation == 0 || StoredGeneration() <= _generation) return false;
        if (!_overtaken)
            Log::Warning(
                "prefs: the game was opened in another page, which keeps the store now; "
                "this page saves nothing more");
        _overtaken = true;
        return true;
    }
    long long StoredGeneration() {
        const std::optional<std::string> text = _storage->Get(kGenerationKey);
        const std::optional<long long> n = text ? engine::ParseInt<long long>(*text) : std::nullopt;
        return n && *n > 0 ? *n : 0;
    }

    void GoMemoryOnly(const char* why) {
        _memoryOnly = true;
        Log::Warning(Str("prefs: ", why, "; preferences are kept in memory for this session"));
        if (!_noticeGiven && _notice) _notice(kMemoryNotice);
        _noticeGiven = true;
    }

    std::shared_ptr<TextStorage> _storage;
    std::function<void(const std::string&)> _notice;
    PrefsMap _values;
    bool _memoryOnly = false;
    bool _noticeGiven = false;
    long long _generation = 0;  // 0 until the store is opened
    bool _overtaken = false;
};

// JSON numbers cannot be infinite or NaN, so those are written as texts.
json FloatJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return f;
}

// A float as FloatJson writes it. Earlier versions wrote NaN and the infinities as null, which
// reads back as NaN rather than losing the store. A number beyond a float's range (never
// written by us) reads as the infinity of its sign, not as a conversion C++ leaves undefined.
std::optional<float> FloatOf(const json& v) {
    if (v.is_null()) return std::numeric_limits<float>::quiet_NaN();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    return engine::NarrowToFloat(v.get<double>());
}

// U+FFFF, a noncharacter, stands in for an escaped lone surrogate ("\\ud800" alone, which a
// script's JSON.stringify writes for a broken string), which the JSON reader refuses for the
// whole text: the entry holding it is skipped instead. In a text that has one, an entry that
// held U+FFFF itself goes too; the game never writes either.
constexpr std::string_view kMark = "\xEF\xBF\xBF";

bool HasMark(std::string_view text) {
    return text.find(kMark) != std::string_view::npos;
}

std::optional<unsigned> SurrogateAt(const std::string& text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    if (unit < 0xD800 || unit > 0xDFFF) return std::nullopt;
    return unit;
}

std::string MarkLoneSurrogates(const std::string& text, bool& marked) {
    marked = false;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // An escape: a backslash and the character it escapes, kept as they are unless they
        // begin a surrogate that is not the first of a pair.
        const std::optional<unsigned> unit = SurrogateAt(text, i);
        if (!unit) {
            out += text[i];
            if (i + 1 < text.size()) out += text[++i];
            continue;
        }
        const std::optional<unsigned> next = SurrogateAt(text, i + 6);
        if (*unit < 0xDC00 && next && *next >= 0xDC00) {
            out.append(text, i, 12);
            i += 11;
        } else {
            out += kMark;
            marked = true;
            i += 5;
        }
    }
    return out;
}

// One entry's value; nothing when the entry is not {"int"|"float"|"string": value} of its type.
std::optional<PrefsValue> DecodeEntry(const json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const auto field = entry.begin();
    const std::string& type = field.key();
    const json& v = field.value();
    if (type == "int" && v.is_number_integer()) {
        // An unsigned number beyond 64 bits reads as a huge one either way.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX) return std::nullopt;
        const auto n = v.get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return PrefsValue{static_cast<int>(n)};
    }
    if (type == "float" && (v.is_number() || v.is_string() || v.is_null())) {
        const std::optional<float> f = FloatOf(v);
        if (!f) return std::nullopt;
        return PrefsValue{*f};
    }
    if (type == "string" && v.is_string()) return PrefsValue{v.get<std::string>()};
    return std::nullopt;
}

}  // namespace

std::string EncodePrefs(const PrefsMap& values) {
    json out = json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            out[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value))
            out[key] = {{"float", FloatJson(*f)}};
        else
            out[key] = {{"string", std::get<std::string>(value)}};
    }
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<DecodedPrefs> DecodePrefs(const std::string& text) {
    bool marked = false;
    const json in = json::parse(MarkLoneSurrogates(text, marked), nullptr, false);
    if (in.is_discarded() || !in.is_object()) return std::nullopt;
    DecodedPrefs decoded;
    for (const auto& [key, entry] : in.items()) {
        std::optional<PrefsValue> value = DecodeEntry(entry);
        const auto* string = value ? std::get_if<std::string>(&*value) : nullptr;
        if (!value || (marked && (HasMark(key) || (string != nullptr && HasMark(*string))))) {
            decoded.skipped.push_back(key);
            continue;
        }
        decoded.values.emplace(key, std::move(*value));
    }
    return decoded;
}

std::unique_ptr<engine::PrefsBackend> MakeWebPrefsBackend(
    std::shared_ptr<TextStorage> storage, std::function<void(const std::string&)> notice) {
    return std::make_unique<WebPrefsBackend>(std::move(storage), std::move(notice));
}

}  // namespace lumora::web
