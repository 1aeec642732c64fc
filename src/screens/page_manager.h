// The page switcher: exactly one of the two full-screen pages (home, game) is current. Showing a
// page hides the current one (fade out) and shows the new one (fade in).
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace lumora {

class HomePage;
class GamePage;
class PagePase;

class PageManager : public engine::Component {
  public:
    static inline engine::Handle<PageManager> Instance;

    engine::Handle<lumora::HomePage> HomePage;
    engine::Handle<lumora::GamePage> GamePage;

    PagePase* CurrentPage() const { return _curPage.Get(); }

    // Hides the current page, makes `page` current and shows it.
    void Show(PagePase& page);
    static void ShowPage(PagePase& page);

    static void ResetStatics();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    engine::Handle<PagePase> _curPage;
};

}  // namespace lumora
