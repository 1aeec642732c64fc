// Schedules the reminder notifications through the device's notification service. It lends
// itself to the game context when created, so the context's start-up step (which cancels the
// pending reminders and schedules new ones) reaches it; until then no reminder is scheduled.
#pragma once

#include "engine/component.h"
#include "engine/registration.h"
#include "settings/context.h"

namespace lumora {

class NotificationController : public engine::Component, public ReminderSender {
  public:
    static constexpr const char* kTitle = "\U0001F601 \U0001F601 \U0001F601 Lumora";

    // Schedules the reminder carrying text `id` of the table, `timeDelay` hours from now, under
    // a fresh random notification id. An `id` outside the table schedules nothing.
    void SendMessage(int id, int timeDelay) override;
    [[nodiscard]] int MessageCount() const override;

  protected:
    void OnCreate() override;

  private:
    engine::Registration _lent;
};

}  // namespace lumora
