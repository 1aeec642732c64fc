/*
 * Builds the reminder texts on first use and keeps them until ResetStatics. HighScore has to be
 * set before the first message() call, because the number is baked into the text then.
 */
#include "services/message_manager.h"

#include <optional>

#include "engine/statics.h"

namespace lumora {
namespace {

const engine::Statics::Registrar kRegistrar{&MessageManager::ResetStatics};

std::optional<std::vector<std::string>>& Table() {
    static std::optional<std::vector<std::string>> table;
    return table;
}

}  // namespace

const std::vector<std::string>& MessageManager::message() {
    std::optional<std::vector<std::string>>& table = Table();
    if (!table) {
        // Calling an empty std::function throws, hence the test. A source returning 120 gives
        // "Your Hi-Score is 120. Play and break it".
        const int highScore = HighScore ? HighScore() : 0;
        table = std::vector<std::string>{
            "Daily Challenge: Can your clear ALL the blocks in the board? \u270a \u270a \u270a",
            "\u270c A day with Lumora is a good day. Enjoy it! \u270c",
            "Hello my dear \u2764. \nLet's play Lumora now!",
            "Your Hi-Score is " + std::to_string(highScore) + ". Play and break it",
            "Milions people play Puzzle game before sleeping. Do you like them?",
            "Only 50% player can pass 5 levels in the first try.\nCan you pass them?",
        };
    }
    return *table;
}

// Destroys the vector, so references returned earlier by message() must not be used afterwards.
void MessageManager::ResetStatics() {
    Table().reset();
    HighScore = nullptr;
}

}  // namespace lumora
