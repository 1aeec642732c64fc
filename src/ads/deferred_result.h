// A video result that has to be reported when nothing could be shown. It comes at the end of
// the frame, not inside the call that asked for the show, so the caller finishes its own steps
// (hiding the native area, say) before the result undoes them.
#pragma once

#include <functional>

#include "engine/routine.h"
#include "settings/show_result.h"

namespace lumora {

inline engine::Routine ReportAtEndOfFrame(std::function<void(ShowResult)> callBack,
                                          ShowResult result) {
    co_await engine::WaitForEndOfFrame();
    if (callBack) callBack(result);
}

}  // namespace lumora
