// Notifications for tests and the driver: scheduled reminders are kept with their due time (a
// delay counts from the calendar clock's now), for the driver's `notifications`.
#pragma once

#include <vector>

#include "platform/calendar_clock.h"
#include "platform/notifications.h"

namespace platform {

class ScriptedNotifications : public Notifications {
  public:
    struct Pending {
        Notification notification;
        LocalDateTime due;
    };

    // Reads `clock` for every delay; the clock must outlive this object.
    explicit ScriptedNotifications(const CalendarClock& clock) : _clock(clock) {}

    void ScheduleIn(const Notification& notification, std::int64_t delaySeconds) override;
    void ScheduleAt(const Notification& notification, const LocalDateTime& due) override;
    void CancelAll() override { _pending.clear(); }

    // Pending reminders, soonest first; equal due times keep their scheduling order.
    std::vector<Pending> PendingSoonestFirst() const;

  private:
    const CalendarClock& _clock;
    std::vector<Pending> _pending;
};

}  // namespace platform
