// Test support: a notice board that records what it was asked to show, as
// "title|message|label". Test code only.
#pragma once

#include <string>
#include <vector>

#include "settings/notice_board.h"

namespace lumora {

class RecordedNotices : public NoticeBoard {
  public:
    std::vector<std::string> shown;
    void ShowNotice(const std::string& title, const std::string& message,
                    const std::string& label) override {
        shown.push_back(title + "|" + message + "|" + label);
    }
};

}  // namespace lumora
