// The game page: the board (drawn in the world behind it), a top bar with the score and high
// score, and the board overlay.
#pragma once

#include <cstdint>

#include "engine/handle.h"
#include "screens/page_pase.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace lumora {

class GameBoard;

class GamePage : public PagePase {
  public:
    static inline engine::Handle<lumora::GamePage> Instance;

    engine::Handle<lumora::GameBoard> GameBoard;
    engine::Handle<engine::RectTransform> Topbar;
    engine::Handle<engine::Text> TxtScore;
    engine::Handle<engine::Text> TxtHighScore;

    void ShowPage() override;
    void HidePage() override;

    // The board overlay of the game page, or nullptr when the scene has none.
    static lumora::GameBoard* Board();

    static void ResetStatics();

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void RefreshScore(bool pulse);
    void RefreshHighScore();
    std::uint64_t _scoreSub = 0;
    std::uint64_t _highScoreSub = 0;
};

}  // namespace lumora
