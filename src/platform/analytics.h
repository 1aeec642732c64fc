// The analytics service: events by name, with optional text or number parameters. The ad and
// promotion subsystems report; the service queues and sends by itself, so reporting returns at
// once and never fails for the caller. Tests and the driver use ScriptedAnalytics.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double> value;

    bool operator==(const AnalyticsParam&) const = default;
};

// A parameter's value as it is written out: whole numbers (a level, seconds) as integers.
template <class Json>
Json AnalyticsValueJson(const std::variant<std::string, double>& value) {
    if (const double* d = std::get_if<double>(&value)) {
        if (*d == static_cast<double>(static_cast<long long>(*d)) && *d > -1e15 && *d < 1e15)
            return Json(static_cast<long long>(*d));
        return Json(*d);
    }
    return Json(std::get<std::string>(value));
}

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;  // in the order given; most events have none

    bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void Report(AnalyticsEvent event) = 0;
    // The bare-name form every event of the game uses today.
    void Report(std::string name) { Report(AnalyticsEvent{std::move(name), {}}); }
};

// Records events in the order they were reported, for tests and the driver's `events`.
class ScriptedAnalytics : public Analytics {
  public:
    using Analytics::Report;
    void Report(AnalyticsEvent event) override { _events.push_back(std::move(event)); }

    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    // The events reported since the last call, oldest first; they are forgotten here.
    std::vector<AnalyticsEvent> TakeEvents() { return std::exchange(_events, {}); }

  private:
    std::vector<AnalyticsEvent> _events;
};

}  // namespace platform
