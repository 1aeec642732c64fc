/*
 * Turns a text index and a delay in hours into a scheduled device notification, once the index and
 * the notification service have both been checked.
 */
#include "services/notification_controller.h"

#include <cstdint>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform_services.h"
#include "services/message_manager.h"

namespace lumora {
namespace {

// Notification ids are drawn from 0 to 2147483646.
constexpr int kIdLimit = 2147483647;

}  // namespace

void NotificationController::OnCreate() {
    _lent = Context::LendReminders(GetEngine(), *this);
}

int NotificationController::MessageCount() const {
    // Taken from the constant, so asking for the count does not build the table and fix its high
    // score early.
    return static_cast<int>(MessageManager::kCount);
}

void NotificationController::SendMessage(int id, int timeDelay) {
    const std::vector<std::string>& texts = MessageManager::message();
    if (id < 0 || static_cast<std::size_t>(id) >= texts.size()) {
        engine::Log::Error(engine::Str("No reminder text ", id));
        return;
    }
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->notifications) {
        engine::Log::Info(
            engine::Str("No notifications here: no reminder in ", timeDelay, " hours"));
        return;
    }
    platform::Notification notification;
    notification.id = GetEngine().LooksRandom().Range(0, kIdLimit);
    notification.title = kTitle;
    notification.message = texts[static_cast<std::size_t>(id)];
    // Hours become seconds: 24 gives 86400. Widening before the multiplication matters, as a
    // 32-bit int would overflow from 596524 hours.
    services->notifications->ScheduleIn(notification, std::int64_t{timeDelay} * 3600);
}

}  // namespace lumora
