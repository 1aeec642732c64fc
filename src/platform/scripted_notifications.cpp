/*
 * Keeps each scheduled reminder with an absolute due time and sorts a copy on request, so the
 * stored list stays in scheduling order.
 */
#include "platform/scripted_notifications.h"

#include <algorithm>

namespace platform {

void ScriptedNotifications::ScheduleIn(const Notification& notification,
                                       std::int64_t delaySeconds) {
    // The due time is fixed at this call: moving the clock afterwards does not shift a reminder
    // already scheduled.
    _pending.push_back({notification, AddSeconds(_clock.Now(), delaySeconds)});
}

void ScriptedNotifications::ScheduleAt(const Notification& notification, const LocalDateTime& due) {
    _pending.push_back({notification, due});
}

std::vector<ScriptedNotifications::Pending> ScriptedNotifications::PendingSoonestFirst() const {
    std::vector<Pending> sorted = _pending;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Pending& a, const Pending& b) {
        return SecondsSinceEpoch(a.due) < SecondsSinceEpoch(b.due);
    });
    return sorted;
}

}  // namespace platform
