#include "screens/home_page.h"

#include "settings/context.h"

namespace lumora {

void HomePageAnimation::RunAnimationIn(const std::function<void()>& callBack) {
    if (callBack) callBack();
}

void HomePage::ShowPage() {
    PagePase::ShowPage();
}

void HomePage::OnEnable() {
    // The game context starts once per run, when the home page first shows.
    if (!Context::isInit) Context::Init();
}

}  // namespace lumora
