// Local notifications: reminders the device shows later, scheduled by delay or due time, and
// cancelled all at once. The game's reminder controller (services/) is the caller; showing them
// is the device's business. Tests and the driver use ScriptedNotifications.
#pragma once

#include <cstdint>
#include <string>

#include "engine/wall_clock.h"

namespace platform {

struct Notification {
    int id = 0;
    std::string title;
    std::string message;
};

class Notifications {
  public:
    virtual ~Notifications() = default;
    // Shows `notification` `delaySeconds` from now.
    virtual void ScheduleIn(const Notification& notification, std::int64_t delaySeconds) = 0;
    // Shows `notification` at the local date and time `due`.
    virtual void ScheduleAt(const Notification& notification, const engine::LocalDateTime& due) = 0;
    // Cancels every pending notification of the app.
    virtual void CancelAll() = 0;
};

}  // namespace platform
