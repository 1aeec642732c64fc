/*
 * Reads a remote value as one kind or as nothing. The keyed getters look the key up through the
 * source's own Get and pass the value to the matching typed read, so an absent key and a value of
 * another kind look alike to the caller.
 */
#include "platform/remote_config_source.h"

namespace platform {

std::optional<std::string> RemoteValue::AsString() const {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return std::nullopt;
}

std::optional<std::int64_t> RemoteValue::AsInt() const {
    // A true or a 3.0 is not an integer here; the variant must hold exactly this kind.
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    return std::nullopt;
}

std::optional<double> RemoteValue::AsFloat() const {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    // The one conversion: 5 reads as 5.0. Integers beyond 2^53 may be rounded.
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<bool> RemoteValue::AsBool() const {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    return std::nullopt;
}

std::optional<std::string> RemoteConfigSource::GetString(const std::string& key) const {
    auto v = Get(key);
    return v ? v->AsString() : std::nullopt;
}

std::optional<std::int64_t> RemoteConfigSource::GetInt(const std::string& key) const {
    auto v = Get(key);
    return v ? v->AsInt() : std::nullopt;
}

std::optional<double> RemoteConfigSource::GetFloat(const std::string& key) const {
    auto v = Get(key);
    return v ? v->AsFloat() : std::nullopt;
}

std::optional<bool> RemoteConfigSource::GetBool(const std::string& key) const {
    auto v = Get(key);
    return v ? v->AsBool() : std::nullopt;
}

}  // namespace platform
