// Text from outside the game (a command line, a stored string, a downloaded name) is bytes that
// need not be UTF-8. Whatever prints such text (the log, the driver's answers) passes it through
// ValidUtf8 first, so a reader that insists on UTF-8 (a JSON parser, a terminal) never sees a
// broken sequence.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` with every ill-formed stretch replaced by U+FFFD, one for each maximal part of a
// sequence that could have begun a character (so "a\xF0\x9F\x98b" keeps its 'b':
// "a\uFFFDb"). Overlong forms, surrogates and code points above U+10FFFF are ill-formed.
// Valid text comes back unchanged.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

// Whether `text` is well-formed UTF-8 as ValidUtf8 defines it.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

}  // namespace engine
