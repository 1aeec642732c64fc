// Applies the operator's remote configuration: once per run it asks the run's remote
// configuration source for fresh values, activates them when the fetch succeeded, and then, on
// the main thread, writes every tunable value (or its built-in default) into the preference
// store and rebuilds the level, time and capping tables of the game context.
//
// The scene places one on an object of its own and gives it the two hand-offs that belong to
// upper layers: choosing the tile-art set again and the promotion catalogue.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/registration.h"
#include "platform/remote_config_source.h"
#include "settings/remote_config_check.h"

namespace lumora {

class RemoteConfigController : public engine::Component {
  public:
    // How the fetch of this run went: none (not started, or no source), ok, cached (the recent
    // values of the last fetch), failed.
    enum class FetchState { None, Ok, Cached, Failed };

    // Starts the fetch-and-apply pass of this run and returns at once; later calls do nothing.
    static void FetchData();
    // The fetch's continuation: logs, activates a successful fetch and lists the active keys.
    static void FetchCompleted(const platform::FetchResult& result);
    // Typed reads of the active configuration; the default when the key is absent or its value
    // is not of the kind asked for (an integer read also needs a value that fits 32 bits).
    // GetStringValue alone logs "NO Key:" and the key when it is absent.
    static std::string GetStringValue(const std::string& key, const std::string& defaultValue);
    static int GetIntValue(const std::string& key, int defaultValue);
    static float GetFloatValue(const std::string& key, float defaultValue);

    static FetchState LastFetch() { return _lastFetch; }
    // The pass of this run has been applied.
    static bool Applied() { return _applied; }
    static const char* FetchStateName(FetchState state);

    // Asks the game controller to choose its tile-art set again.
    std::function<void()> ChooseTileArt;
    // Takes the promoted apps' text.
    std::function<void(const std::string&)> ConvertDataToAppData;
    // What checking the values needs from above: the tile-art sizes, the catalogue's reader.
    ConfigCheckFacts Facts;

    static void ResetStatics();

  protected:
    void OnCreate() override;

  private:
    // Writes every value into the store and rebuilds the tables, in the order the game relies on.
    void ApplyValues();
    // Logs every problem of the active values, one warning line each, as the checker words it.
    void ReportProblems() const;

    static inline bool _fetchStarted = false;
    static inline FetchState _lastFetch = FetchState::None;
    static inline bool _applied = false;
    engine::Registration _lent;
};

// Parses a table text: the members of a JSON object in listed order, a text value as it stands,
// any other value as its JSON. False when the text is not a JSON object (the pass has already
// logged why, in the checker's words).
bool ParseTableText(const std::string& text,
                    std::vector<std::pair<std::string, std::string>>& members);

}  // namespace lumora
