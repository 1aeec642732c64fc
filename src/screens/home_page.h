// The home page: title, play and continue buttons. The page proper (its continue rule, the
// daily gift and promotion offers, the start-up of the game context) grows around this.
#pragma once

#include <functional>

#include "engine/handle.h"
#include "screens/page_pase.h"

namespace lumora {

// The home buttons' entrance animation; the game controller runs RunAnimationIn before it
// leaves the home page.
class HomePageAnimation : public engine::Component {
  public:
    // Calls `callBack` at once when set.
    void RunAnimationIn(const std::function<void()>& callBack);
};

class HomePage : public PagePase {
  public:
    engine::Handle<HomePageAnimation> Animation;
    void ShowPage() override;

  protected:
    void OnEnable() override;
};

}  // namespace lumora
