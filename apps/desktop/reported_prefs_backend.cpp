/*
 * Wraps another preference store and logs every commit before and after it happens. Loading goes
 * straight to the inner store. Commit numbers the save, logs its changes as JSON, passes the same
 * changes on and logs the outcome under the same number, which pairs the two lines.
 */
#include "desktop/reported_prefs_backend.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "engine/log.h"

namespace lumora::desktop {

using json = nlohmann::json;

ReportedPrefsBackend::ReportedPrefsBackend(std::unique_ptr<engine::PrefsBackend> inner)
    : _inner(std::move(inner)) {}

engine::PrefsMap ReportedPrefsBackend::Load() {
    return _inner->Load();
}

std::string ReportedPrefsBackend::ChangesText(const std::vector<engine::PrefsChange>& changes) {
    // Made an array explicitly, so that no changes print as [] and not as null.
    json list = json::array();
    for (const engine::PrefsChange& change : changes) {
        if (!change.value) {
            list.push_back({change.key, "deleted"});
        } else if (const int* i = std::get_if<int>(&*change.value)) {
            list.push_back({change.key, "int", *i});
        } else if (const float* f = std::get_if<float>(&*change.value)) {
            // Nine significant digits give the same float back.
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*f));
            list.push_back({change.key, "float", text});
        } else {
            list.push_back({change.key, "text", std::get<std::string>(*change.value)});
        }
    }
    // By default dump throws on text that is not valid UTF-8, which would stop the save before it
    // reached the store; replacement characters let it go on.
    return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool ReportedPrefsBackend::Commit(const std::vector<engine::PrefsChange>& changes) {
    const int save = ++_saves;
    // Written before the commit: a process that dies inside it leaves the line naming what the
    // store may or may not have taken.
    engine::Log::Debug("Saving preferences #" + std::to_string(save) + ": " + ChangesText(changes));
    const bool saved = _inner->Commit(changes);
    engine::Log::Debug((saved ? "Preferences saved #" : "Preferences not saved #") +
                       std::to_string(save));
    return saved;
}

}  // namespace lumora::desktop
