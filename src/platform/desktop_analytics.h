// The desktop's analytics: each event is one JSON line appended to "analytics.jsonl" in the data
// folder ({"t":<unix seconds>,"name":"...","params":{...}}, "params" only when the event has
// any). Past 4 MiB the file is renamed to "analytics.1.jsonl" (replacing the older one) and a
// new one begun. A line goes to the file in one append, and a file whose last line was cut off
// (the machine lost power mid-write) is mended with a line break before the next line, so
// every line but a cut one reads as a whole event.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/analytics.h"

namespace platform {

class DesktopAnalytics : public Analytics {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kOlderFileName = "analytics.1.jsonl";
    static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

    // `now` gives unix seconds; the system clock when null.
    explicit DesktopAnalytics(std::string dataFolder, std::size_t maxBytes = kMaxBytes,
                              std::function<long long()> now = nullptr);
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    using Analytics::Report;
    void Report(AnalyticsEvent event) override;

    // The line an event is written as, without its line break.
    static std::string Line(const AnalyticsEvent& event, long long unixSeconds);

  private:
    bool Open();
    void Close();

    std::string _folder;
    std::size_t _maxBytes;
    std::function<long long()> _now;
    int _fd = -1;
    bool _failed = false;
};

}  // namespace platform
