// The remote configuration as a JSON document of key -> value, and the record of its last
// activation that a source keeps between runs: {"source": ..., "fetchedAt": <unix seconds>,
// "values": {...}}. Shared by the desktop's file and http(s) source and the browser's.
//
// Document values are texts, numbers or booleans. An object or a list is kept as its JSON text,
// so the table texts may be written either as a text or as the object itself.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/remote_config_source.h"

namespace platform {

using RemoteValues = std::vector<std::pair<std::string, RemoteValue>>;

// The members of a remote document in listed order, or nothing with `error` set when the text is
// not a JSON object. Members that are null are left out.
std::optional<RemoteValues> ParseRemoteDocument(const std::string& text, std::string& error);

struct SavedActivation {
    std::string source;    // where the values were fetched from
    double fetchedAt = 0;  // unix seconds of that fetch; 0 when unknown
    RemoteValues values;
};

std::string EncodeActivation(const SavedActivation& saved);
// Nothing when the text is not a saved activation.
std::optional<SavedActivation> DecodeActivation(const std::string& text);

}  // namespace platform
