// The preference store the game controller saves into; shared by its implementation files only.
#pragma once

namespace engine {
class PrefsStore;
}

namespace lumora::detail {

engine::PrefsStore& Prefs();

}  // namespace lumora::detail
