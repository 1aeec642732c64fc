// The level in play as the store keeps it: any keys and types in the store, any board text.
// Reading and staging must refuse what cannot be played with a reason, and a staged game must
// be exactly what the checks promise: a board of the saved size, nothing on the ring, every
// type below the art count and present an even number of times, and the same board when its
// text is written out and staged again.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/memory_prefs_backend.h"
#include "engine/prefs_store.h"
#include "fuzz_support.h"
#include "play/saved_game.h"

namespace {

std::string BoardText(const lumora::Grid<int>& board) {
    std::string text;
    for (int r = 0; r < board.Rows(); ++r)
        for (int c = 0; c < board.Cols(); ++c)
            text += (r || c ? "," : "") + std::to_string(board(r, c));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    using fuzzing::Fail;
    auto disk = std::make_shared<engine::MemoryPrefsDisk>();
    disk->values = fuzzing::ParsePrefsLines(fuzzing::AsText(data, size));
    engine::PrefsStore prefs(engine::MakeMemoryPrefsBackend(disk));
    // Not a key of the game: how many tile pictures the art set has.
    const int types = std::clamp(prefs.GetInt("types", 36), 0, 256);
    const int currentLevel = prefs.GetInt("level", 0);

    const lumora::SavedGame keys = lumora::ReadSavedGame(prefs, currentLevel);
    // What is read is what is written back.
    lumora::WriteSavedGame(prefs, keys);
    const lumora::SavedGame again = lumora::ReadSavedGame(prefs, currentLevel);
    const bool sameTimes = (std::isnan(keys.CurTime) && std::isnan(again.CurTime)) ||
                           keys.CurTime == again.CurTime;
    const bool sameLimit = (std::isnan(keys.MaxTime) && std::isnan(again.MaxTime)) ||
                           keys.MaxTime == again.MaxTime;
    if (keys.Level != again.Level || keys.Matrix != again.Matrix || keys.NumRow != again.NumRow ||
        keys.NumColl != again.NumColl || !sameTimes || !sameLimit ||
        keys.NumSearch != again.NumSearch || keys.NumRandom != again.NumRandom)
        Fail("a saved game read back differs from the one written");
    if (!keys.HasBoard()) return 0;

    const lumora::StagedGame staged = lumora::StageSavedGame(keys, types);
    if (!staged.Ok()) {
        if (staged.Error.empty()) Fail("a refused saved game gives no reason");
        return 0;
    }
    const lumora::CheckedGame& game = *staged.Game;
    const lumora::Grid<int>& board = game.Board;
    if (board.Rows() != keys.NumRow || board.Cols() != keys.NumColl)
        Fail("the staged board is not of the saved size");
    if (!(game.Keys.MaxTime > 0) || !std::isfinite(game.Keys.CurTime) ||
        game.Keys.NumSearch < 0 || game.Keys.NumRandom < 0)
        Fail("a staged game has an unusable time or count");
    std::vector<int> perType(static_cast<std::size_t>(types), 0);
    for (int r = 0; r < board.Rows(); ++r) {
        for (int c = 0; c < board.Cols(); ++c) {
            const int cell = board(r, c);
            const bool ring = r == 0 || c == 0 || r == board.Rows() - 1 || c == board.Cols() - 1;
            if (cell < -1 || cell >= types) Fail("a staged cell is not -1 or a tile type");
            if (cell >= 0 && ring) Fail("a staged tile sits on the ring");
            if (cell >= 0) ++perType[static_cast<std::size_t>(cell)];
        }
    }
    for (int n : perType)
        if (n % 2 != 0) Fail("a staged type has an odd number of tiles");

    lumora::SavedGame rewritten = game.Keys;
    rewritten.Matrix = BoardText(board);
    const lumora::StagedGame restaged = lumora::StageSavedGame(rewritten, types);
    if (!restaged.Ok() || !(restaged.Game->Board == board))
        Fail("a staged board written out does not stage as the same board");
    return 0;
}
