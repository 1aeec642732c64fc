/*
 * Checks when a slot reads empty, using small lenders told apart by their id. The slot outlives
 * the registrations in each test, so what Get returns shows whether a release reached it.
 */
#include "engine/registration.h"

#include <gtest/gtest.h>

#include <utility>

namespace engine {
namespace {

struct Part {
    virtual ~Part() = default;
    virtual int Id() const = 0;
};

struct Lender : Part {
    explicit Lender(int id) : id(id) {}
    int Id() const override { return id; }
    int id;
};

TEST(RegistrationSlotTest, ReadsTheLenderUntilItsRegistrationGoes) {
    RegistrationSlot<Part> slot;
    EXPECT_EQ(slot.Get(), nullptr);
    {
        Lender lender(1);
        Registration held = slot.Register(lender);
        ASSERT_NE(slot.Get(), nullptr);
        EXPECT_EQ(slot.Get()->Id(), 1);
    }
    // Locals go in reverse order, so the registration ended before the lender it pointed at.
    EXPECT_EQ(slot.Get(), nullptr);
}

TEST(RegistrationSlotTest, AMovedRegistrationKeepsTheLendingAndResetEndsIt) {
    RegistrationSlot<Part> slot;
    Lender lender(1);
    Registration moved;
    {
        Registration held = slot.Register(lender);
        moved = std::move(held);
    }
    EXPECT_EQ(slot.Get(), &lender);
    moved.Reset();
    EXPECT_EQ(slot.Get(), nullptr);
}

TEST(RegistrationSlotTest, ANewLenderIsNotClearedByTheEarlierOnesRegistration) {
    RegistrationSlot<Part> slot;
    Lender first(1);
    Lender second(2);
    Registration a = slot.Register(first);
    Registration b = slot.Register(second);
    // The second Register gave the slot a new cell, so the first registration's weak pointer has
    // expired and its release finds nothing to clear.
    a.Reset();
    ASSERT_NE(slot.Get(), nullptr);
    EXPECT_EQ(slot.Get()->Id(), 2);
}

}  // namespace
}  // namespace engine
