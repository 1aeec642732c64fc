// What is wrong with a remote configuration, in the words an operator reads: keys the game does
// not know, values of the wrong kind or outside their range, and table texts the game cannot use
// as they stand (remote_keys.h says what each key must be). The application pass logs these
// lines once per fetch and `lumora-cli --check-config` prints them; both ask this unit, so the
// two never disagree. Each message says what was expected and what the game does instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/remote_document.h"

namespace lumora {

// One problem: `key` is the remote key (or the file), `member` a table member or catalogue
// record when the problem is inside one.
struct ConfigProblem {
    std::string key;
    std::string member;
    std::string message;

    // "KEY: message", or "KEY[member]: message".
    std::string Line() const;
    bool operator==(const ConfigProblem&) const = default;
};
using ConfigProblems = std::vector<ConfigProblem>;

// What the check needs from the layers above settings.
struct ConfigCheckFacts {
    // Tile pictures of the set FakeGame 1 picks and of the other set; 0 skips the check of
    // board sizes against them.
    int lumoraArt = 0;
    int monsterArt = 0;
    // Appends the problems of the promoted apps' text, each with the key "AppPromotion".
    std::function<void(const std::string& text, ConfigProblems& out)> catalogue;
};

// The problems of a configuration's values, in the order of the values.
[[nodiscard]] ConfigProblems CheckRemoteValues(const platform::RemoteValues& values,
                                               const ConfigCheckFacts& facts);

// The problems of a configuration file's text; one problem under `name` when the text is not a
// JSON object.
[[nodiscard]] ConfigProblems CheckRemoteText(const std::string& name, const std::string& text,
                                             const ConfigCheckFacts& facts);

// The known key nearest to `key` in spelling, or "" when none is near enough to be a typo.
[[nodiscard]] std::string NearestRemoteKey(const std::string& key);

}  // namespace lumora
