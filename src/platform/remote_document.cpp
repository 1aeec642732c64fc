/*
 * Turns a JSON document into remote values, saves and reloads an activated set, and runs the fetch
 * and activation cycle. Retrieved text is parsed on whatever thread delivers it, then the outcome
 * is posted to the main thread, where a success fills both the fetched values and the cache.
 * Activate moves the fetched values into the active ones, which Keys and Get read, and passes them
 * to Keep; Restore takes such a record back in a later run.
 */
#include "platform/remote_document.h"

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using json = nlohmann::ordered_json;

std::optional<RemoteValue> ValueOf(const json& v) {
    switch (v.type()) {
        case json::value_t::string:
            return RemoteValue{*v.get_ptr<const std::string*>()};
        case json::value_t::boolean:
            return RemoteValue{*v.get_ptr<const bool*>()};
        case json::value_t::number_integer:
            return RemoteValue{
                static_cast<std::int64_t>(*v.get_ptr<const json::number_integer_t*>())};
        case json::value_t::number_unsigned: {
            const auto u = *v.get_ptr<const json::number_unsigned_t*>();
            // The parser types a non-negative integer as unsigned, so 12 arrives here and becomes
            // an int64; 9223372036854775808 is one past the limit and is kept as a double.
            if (u <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
                return RemoteValue{static_cast<std::int64_t>(u)};
            return RemoteValue{static_cast<double>(u)};
        }
        case json::value_t::number_float:
            return RemoteValue{*v.get_ptr<const json::number_float_t*>()};
        case json::value_t::object:
        case json::value_t::array:
            // The text is written anew without whitespace, so { "a": 1 } is kept as {"a":1}, with
            // its members in their listed order.
            return RemoteValue{v.dump()};
        default:
            return std::nullopt;
    }
}

// The variant's held type picks the JSON kind, so a float 2.0 is written as 2.0 and reads back as
// a float, not an integer.
json JsonOf(const RemoteValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v.value);
}

}  // namespace

// Counts in one pass without recursion, so deep input cannot exhaust the stack here. With maxDepth
// 2, [[1]] passes and [[[1]]] fails at its third bracket.
bool JsonNestsWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash shields just the next character, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<RemoteValues> ParseRemoteDocument(const std::string& text, std::string& error) {
    if (!JsonNestsWithin(text)) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, tested next, instead of a
    // throw.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    RemoteValues values;
    for (const auto& [key, value] : doc.items())
        if (std::optional<RemoteValue> v = ValueOf(value)) values.emplace_back(key, std::move(*v));
    return values;
}

std::string EncodeActivation(const SavedActivation& saved) {
    json values = json::object();
    for (const auto& [key, value] : saved.values) values[key] = JsonOf(value);
    json doc = json::object();
    doc["source"] = saved.source;
    doc["fetchedAt"] = saved.fetchedAt;
    doc["values"] = std::move(values);
    // A source path may hold bytes that are not UTF-8; the replace handler substitutes them where
    // dump would otherwise throw.
    return doc.dump(2, ' ', false, json::error_handler_t::replace);
}

std::optional<SavedActivation> DecodeActivation(const std::string& text) {
    if (!JsonNestsWithin(text)) return std::nullopt;
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    // A discarded parse is not an object either, so this also turns away text that is not JSON.
    if (!doc.is_object()) return std::nullopt;
    // The record comes from disk and may lack any member: look each one up, since indexing a
    // const document at a missing key is undefined.
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return std::nullopt;
    SavedActivation saved;
    std::string error;
    // Written out and parsed again so that saved values go through the same conversion as a
    // fetched document.
    if (std::optional<RemoteValues> parsed = ParseRemoteDocument(values->dump(), error))
        saved.values = std::move(*parsed);
    // Source and time are optional: a missing or mistyped one keeps its default, and a time of 0
    // makes Restore leave the cache unset.
    if (const auto source = doc.find("source"); source != doc.end() && source->is_string())
        saved.source = source->get<std::string>();
    if (const auto at = doc.find("fetchedAt"); at != doc.end() && at->is_number())
        saved.fetchedAt = at->get<double>();
    return saved;
}

DocumentRemoteConfig::DocumentRemoteConfig(engine::MainThreadPoster post, std::string source,
                                           std::function<double()> now)
    : _post(std::move(post)), _source(std::move(source)), _now(std::move(now)) {
    if (!_now)
        _now = [] {
            using namespace std::chrono;
            return duration<double>(system_clock::now().time_since_epoch()).count();
        };
}

// The values become active whatever their source, so a run starts with settings before its first
// fetch. They seed the cache only when the source matches and the fetch time is known.
void DocumentRemoteConfig::Restore(SavedActivation saved) {
    _active = std::move(saved.values);
    if (saved.source == _source && saved.fetchedAt > 0) {
        _lastFetchUnix = saved.fetchedAt;
        _lastDocument = _active;
    }
}

void DocumentRemoteConfig::Fetch(double cacheSeconds, FetchCallback done) {
    // Lets the posted closures see whether this object still exists; once it is gone they touch no
    // member but still call `done`.
    std::weak_ptr<int> alive = _alive;
    if (_source.empty()) {
        _post.Post([done = std::move(done)] {
            if (done) done(FetchResult{false, false, "no remote configuration source"});
        });
        return;
    }
    // A fetch stamped after the clock's present was made while the clock ran ahead; counting
    // its negative age as fresh would keep its values until the clock caught up, days perhaps.
    const double age = _now() - _lastFetchUnix;
    // With cacheSeconds 3600, a fetch 600 seconds old is answered from the cache and one 3600
    // seconds old is retrieved again; 0 always retrieves.
    if (_lastFetchUnix > 0 && age >= 0 && age < cacheSeconds) {
        _post.Post([this, alive, done = std::move(done)] {
            if (!alive.expired()) {
                // The cached document is staged like a new fetch, so the next Activate returns
                // true even if the same values are already active.
                _fetched = _lastDocument;
                _hasFetched = true;
            }
            if (done) done(FetchResult{true, true, {}});
        });
        return;
    }
    // Parsed where the text arrives (a worker thread, perhaps); applied on the main thread.
    Retrieve(_source, [this, alive, post = _post, done = std::move(done)](Text body) {
        std::optional<RemoteValues> values;
        if (body.ok) {
            values = ParseRemoteDocument(body.text, body.error);
            body.ok = values.has_value();
        }
        FetchResult result{body.ok, false, body.ok ? std::string() : body.error};
        // Posted through the closure's own copy of the poster, as this object's members are left
        // to the main thread.
        post.Post([this, alive, result, values = std::move(values), done] {
            // A failure leaves the staged values, the cache and its time alone, so an earlier
            // success can still be activated.
            if (!alive.expired() && result.ok) {
                _fetched = *values;
                _hasFetched = true;
                _lastDocument = *values;
                // Stamped on arrival, so the time spent retrieving does not count towards the age.
                _lastFetchUnix = _now();
            }
            if (done) done(result);
        });
    });
}

bool DocumentRemoteConfig::Activate() {
    if (!_hasFetched) return false;
    _active = std::move(_fetched);
    _fetched.clear();
    _hasFetched = false;
    // Comes after the move so that the record pairs the new active values with the time of their
    // fetch.
    Keep({_source, _lastFetchUnix, _active});
    return true;
}

std::vector<std::string> DocumentRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : _active) keys.push_back(key);
    return keys;
}

// Scans the list, which is kept as pairs so that Keys can give the document's order.
std::optional<RemoteValue> DocumentRemoteConfig::Get(const std::string& key) const {
    for (const auto& [k, v] : _active)
        if (k == key) return v;
    return std::nullopt;
}

}  // namespace platform
