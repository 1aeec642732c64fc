// Where the operator's remote settings come from: a fetch that completes later, an activation
// that makes the fetched values the ones read, the active keys, and typed reads. The settings
// layer (settings/) applies the values to the preference store; this source only holds them.
// Tests use ScriptedRemoteConfig; the desktop game and the driver read a JSON file or an http(s)
// address (desktop_remote_config.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// One remote value as the source holds it. Reads do not convert between kinds, except that an
// integer also reads as a float: a text "12" is a text, so every source reads alike and no
// source needs a number parser of its own.
struct RemoteValue {
    std::variant<std::string, std::int64_t, double, bool> value;

    std::optional<std::string> AsString() const;
    std::optional<std::int64_t> AsInt() const;
    std::optional<double> AsFloat() const;
    std::optional<bool> AsBool() const;
};

struct FetchResult {
    bool ok = false;
    // The values came from the last successful fetch, which was recent enough, not from a new one.
    bool cached = false;
    std::string error;  // why it failed; empty when ok
};

class RemoteConfigSource {
  public:
    using FetchCallback = std::function<void(const FetchResult&)>;
    virtual ~RemoteConfigSource() = default;

    // Asks for fresh values; values fetched less than `cacheSeconds` ago count as fresh (a
    // fetch stamped in the future, after the clock was set back, does not).
    // `done` runs once on the main thread, later, never inside the call. The active values do
    // not change until Activate.
    virtual void Fetch(double cacheSeconds, FetchCallback done) = 0;
    // Makes the values of the last successful fetch the active ones. Returns false, changing
    // nothing, when no fetch has succeeded since the last activation.
    virtual bool Activate() = 0;
    // Where the values come from (a path or an address), or "" when there is no source.
    virtual std::string SourceName() const { return ""; }
    // The active keys, in the order the source lists them.
    virtual std::vector<std::string> Keys() const = 0;
    // The active value of `key`, or nothing when the key is not active.
    virtual std::optional<RemoteValue> Get(const std::string& key) const = 0;

    // Typed reads of an active value: nothing when the key is absent or holds another kind.
    std::optional<std::string> GetString(const std::string& key) const;
    std::optional<std::int64_t> GetInt(const std::string& key) const;
    std::optional<double> GetFloat(const std::string& key) const;
    std::optional<bool> GetBool(const std::string& key) const;
};

}  // namespace platform
