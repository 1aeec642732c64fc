#include "web_prefs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log.h"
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
        const std::optional<std::string> text = _storage->Get(kPrefsKey);
        if (!text) return {};
        if (std::optional<PrefsMap> values = DecodePrefs(*text)) {
            _values = *values;
            return _values;
        }
        // Not a store of ours: keep it under another key for a look and start afresh.
        std::string aside = Str(kPrefsKey, ".corrupt-1");
        for (int n = 2; _storage->Get(aside); ++n) aside = Str(kPrefsKey, ".corrupt-", n);
        if (_storage->Set(aside, *text)) {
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

std::optional<PrefsMap> DecodePrefs(const std::string& text) {
    const json in = json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return std::nullopt;
    PrefsMap values;
    for (const auto& [key, entry] : in.items()) {
        if (!entry.is_object() || entry.size() != 1) return std::nullopt;
        const auto field = entry.begin();
        const std::string& type = field.key();
        const json& v = field.value();
        if (type == "int" && v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
            values.emplace(key, PrefsValue{static_cast<int>(n)});
        } else if (type == "float" && (v.is_number() || v.is_string() || v.is_null())) {
            const std::optional<float> f = FloatOf(v);
            if (!f) return std::nullopt;
            values.emplace(key, PrefsValue{*f});
        } else if (type == "string" && v.is_string()) {
            values.emplace(key, PrefsValue{v.get<std::string>()});
        } else {
            return std::nullopt;
        }
    }
    return values;
}

std::unique_ptr<engine::PrefsBackend> MakeWebPrefsBackend(
    std::shared_ptr<TextStorage> storage, std::function<void(const std::string&)> notice) {
    return std::make_unique<WebPrefsBackend>(std::move(storage), std::move(notice));
}

}  // namespace lumora::web
