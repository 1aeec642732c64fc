/*
 * Drives the popup stack and the confirm popup, and checks what is on screen, which callbacks ran
 * and in what order. Most tests work on bare popups or on the ConfirmPopup that Init hands out;
 * the last two start a level, to see play stop under a popup and a request for a video end in a
 * notice. The stack is static, shared by all popups, so the tests that build one App per case
 * reset the statics before the next case.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/text.h"
#include "engine/ui_system.h"
#include "platform/scripted_video_network.h"
#include "scene/test_app.h"
#include "screens/base_popup.h"
#include "screens/confirm_popup.h"

namespace lumora {
namespace {

class PopupsTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
};

// The stack as letters, bottom first; '-' for a destroyed popup.
std::string StackText(const std::map<char, BasePopup*>& popups) {
    std::string out;
    for (const auto& held : BasePopup::StackPopup) {
        char name = '-';
        // A handle to a destroyed popup tests false, so no letter matches and the '-' stays. A
        // popup that stands twice is written twice, as in "ABA".
        for (const auto& [letter, popup] : popups)
            if (held && held.Get() == popup) name = letter;
        out += name;
    }
    return out;
}

struct StackCase {
    const char* what;
    // A letter shows that popup, 'x' closes the current one, 'd' + letter destroys one.
    const char* steps;
    const char* stack;
    // The popups on screen, as letters.
    const char* shown;
    // How often each of A, B, C ran its close callback.
    std::vector<int> closes;
};

TEST_F(PopupsTest, TheStackHidesShowsAndSkipsAsPopupsOpenAndClose) {
    // Being hidden runs the close callback too. In "ABCx" A runs it when B covers it, B when C
    // does, C on the x, and A again as B comes back: 2, 1, 1. In "ABxx" the second run of A is its
    // own closing.
    const StackCase cases[] = {
        {"closing the only popup empties the stack", "Ax", "", "", {1, 0, 0}},
        {"a second close does nothing", "Axx", "", "", {1, 0, 0}},
        {"opening hides the one below, which stays", "AB", "AB", "B", {1, 0, 0}},
        {"closing C shows B and closes A once more", "ABCx", "AB", "B", {2, 1, 1}},
        {"unwinding to the bottom", "ABxx", "", "", {2, 1, 0}},
        {"a destroyed popup is skipped", "ABCdBx", "A", "A", {1, 1, 1}},
        {"showing the open popup again does not stack it", "AA", "A", "A", {0, 0, 0}},
        {"a popup opened twice stands twice", "ABA", "ABA", "A", {1, 1, 0}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.what);
        App app(disk);
        std::map<char, BasePopup*> popups;
        std::map<char, int> closes;
        for (char letter : {'A', 'B', 'C'}) {
            // Made switched off, so a popup that is on at the end was put there by the steps.
            engine::SceneObject& o =
                app.engine->CreateObject(std::string("Popup") + letter, nullptr, false);
            BasePopup& popup = o.AddComponent<BasePopup>();
            // The letter is captured by value because the loop variable changes; the counts are
            // captured by reference and outlive the steps.
            popup.callBackClose = [&closes, letter] { ++closes[letter]; };
            popups[letter] = &popup;
        }
        for (const char* s = c.steps; *s != '\0'; ++s) {
            if (*s == 'x') {
                // The call acts on the shared stack, so A closes whichever popup is current. For
                // that reason no case may destroy A and then use 'x'.
                popups['A']->CloseCurrentPopup();
            } else if (*s == 'd') {
                // Moves on to the letter after 'd'; the loop's own step then passes it, so it
                // isn't taken for a popup to show.
                ++s;
                app.engine->Destroy(popups[*s]->Object());
                app.run->Frames(1);
                // The pointer is dead now and must not be read when the shown popups are collected
                // below.
                popups.erase(*s);
            } else {
                popups[*s]->Show();
            }
        }
        EXPECT_EQ(StackText(popups), c.stack);
        std::string shown;
        // The map goes through the popups by letter, so the text is alphabetical whatever the
        // order of opening.
        for (const auto& [letter, popup] : popups)
            if (popup->Object().ActiveSelf()) shown += letter;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(closes['A'], c.closes[0]);
        EXPECT_EQ(closes['B'], c.closes[1]);
        EXPECT_EQ(closes['C'], c.closes[2]);
        engine::Statics::ResetAll();
    }
}

std::vector<std::string> ShownButtons(const ConfirmPopup& popup) {
    std::vector<std::string> names;
    // The names come out as yes, no, close, and expected lists must keep that order. A button
    // counts only if its parents are on as well, so a closed popup yields an empty list.
    for (const auto* b : {&popup.buttonYes, &popup.buttonNo, &popup.buttonClose})
        if (*b && (*b)->Object().ActiveInHierarchy()) names.push_back((*b)->Object().Name());
    return names;
}

TEST_F(PopupsTest, ClicksCloseThePopupBeforeTheirCallbackRuns) {
    struct Case {
        const char* button;
        std::vector<std::string> order;
    };
    // The close callback comes first in each row, and buttonClose runs nothing else.
    const Case cases[] = {
        {"buttonYes", {"close", "yes"}},
        {"buttonNo", {"close", "no"}},
        {"buttonClose", {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        App app(disk);
        std::vector<std::string> order;
        ConfirmPopup* popup = ConfirmPopup::Init(*app.engine);
        ASSERT_NE(popup, nullptr);
        popup->ShowPopupYesNoWithClose(
            "Quit?", "Leave the level?", [&] { order.push_back("yes"); },
            [&] { order.push_back("no"); }, "", "", [&] { order.push_back("close"); });
        app.run->Frames(1);
        bool clicked = false;
        for (const auto& info : app.engine->Ui().CollectButtons())
            if (info.name == c.button && info.reachable) clicked = info.button->Click();
        ASSERT_TRUE(clicked);
        EXPECT_EQ(order, c.order);
        EXPECT_TRUE(BasePopup::StackPopup.empty());
        EXPECT_FALSE(popup->Object().ActiveSelf());
        engine::Statics::ResetAll();
    }
}

TEST_F(PopupsTest, VariantsShowTheirButtonsAndEmptyLabelsReadYesAndNo) {
    using Show = void (ConfirmPopup::*)(
        const std::string&, const std::string&, ConfirmPopup::Action, ConfirmPopup::Action,
        const std::string&, const std::string&, ConfirmPopup::Action);
    struct Case {
        const char* what;
        // The three variants take the same arguments, so one member pointer type lets a single
        // loop call them.
        Show show;
        const char* yes;
        const char* no;
        std::vector<std::string> buttons;
        const char* yesShown;
        const char* noShown;
    };
    // The labels are checked on hidden buttons too: the notice shows no No button, yet its text
    // must read "Never".
    const Case cases[] = {
        {"yes, no and close",
         &ConfirmPopup::ShowPopupYesNoWithClose,
         "",
         "",
         {"buttonYes", "buttonNo", "buttonClose"},
         "Yes",
         "No"},
        {"confirm with close",
         &ConfirmPopup::ShowPopupConfirmWithClose,
         "OK",
         "",
         {"buttonYes", "buttonClose"},
         "OK",
         "No"},
        {"notice", &ConfirmPopup::ShowConfirmBox, "Sure", "Never", {"buttonYes"}, "Sure", "Never"},
    };
    // One App serves all cases and the popup is never closed, so each variant must also switch off
    // what the one before left on: the second hides No, the third hides Close.
    App app(disk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfirmPopup* popup = ConfirmPopup::Init(*app.engine);
        ASSERT_NE(popup, nullptr);
        (popup->*c.show)("Title", "Message", nullptr, nullptr, c.yes, c.no, nullptr);
        EXPECT_EQ(ShownButtons(*popup), c.buttons);
        EXPECT_EQ(popup->textYes->GetText(), c.yesShown);
        EXPECT_EQ(popup->textNo->GetText(), c.noShown);
        EXPECT_EQ(popup->textTitle->GetText(), "Title");
        EXPECT_EQ(popup->textMessage->GetText(), "Message");
    }
}

TEST_F(PopupsTest, ANoticeOverTheOpenPopupReusesItWithTheNewTextsAndCallbacks) {
    App app(disk);
    std::vector<std::string> ran;
    ConfirmPopup* first = ConfirmPopup::Init(*app.engine);
    ASSERT_NE(first, nullptr);
    first->ShowPopupYesNoWithClose(
        "First", "one", [&] { ran.push_back("first yes"); }, nullptr, "", "",
        [&] { ran.push_back("first close"); });
    ConfirmPopup* second = ConfirmPopup::Init(*app.engine);
    second->ShowConfirmBox(
        "Second", "two", [&] { ran.push_back("second yes"); }, nullptr, "OK", "", nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(BasePopup::StackPopup.size(), 1u);
    EXPECT_EQ(second->textTitle->GetText(), "Second");
    EXPECT_EQ(ShownButtons(*second), std::vector<std::string>{"buttonYes"});
    // The second call replaced the callbacks of the first without running them, so neither "first
    // yes" nor "first close" may appear in the list.
    second->OnClickYes();
    EXPECT_EQ(ran, std::vector<std::string>{"second yes"});
}

TEST_F(PopupsTest, ACallbackThatShowsTheNoticeAgainKeepsItOnScreenWithItsOwnCallbacks) {
    App app(disk);
    int again = 0;
    ConfirmPopup* popup = ConfirmPopup::Init(*app.engine);
    ASSERT_NE(popup, nullptr);
    popup->ShowConfirmBox(
        "Retry?", "once more",
        [&] {
            // Shows the same popup from inside its own yes click. The popup has closed by then,
            // and whatever the click still does afterwards must neither hide the new notice nor
            // drop or run its callback.
            ConfirmPopup::Init(*app.engine)
                ->ShowConfirmBox(
                    "Again", "and again", [&] { ++again; }, nullptr, "", "", nullptr);
        },
        nullptr, "", "", nullptr);
    popup->OnClickYes();
    EXPECT_EQ(again, 0);  // the new yes waits for its own click
    EXPECT_TRUE(popup->Object().ActiveSelf());
    EXPECT_EQ(popup->textTitle->GetText(), "Again");
    popup->OnClickYes();
    EXPECT_EQ(again, 1);
    EXPECT_FALSE(BasePopup::AnyShown());
}

TEST_F(PopupsTest, ThePlayStopsUnderAPopupAndItsBackdropTakesTheTaps) {
    App app(disk);
    StartLevel(app);
    ASSERT_TRUE(app.mc->IsPlaying());
    ConfirmPopup::Init(*app.engine)
        ->ShowConfirmBox("Notice", "Hello", nullptr, nullptr, "OK", "", nullptr);
    EXPECT_FALSE(app.mc->IsPlaying());
    // Compared for equality below: under a popup the clock must not move at all, not even by one
    // frame.
    const float clock = app.mc->CurTime();
    app.run->Seconds(1.0f);
    EXPECT_EQ(app.mc->CurTime(), clock);
    // The pause button beneath is covered: a tap on it reaches the backdrop.
    for (const auto& info : app.engine->Ui().CollectButtons()) {
        if (info.name != "ButtonPauseClick") continue;
        EXPECT_FALSE(info.reachable);
        // Press and release at one point, both handled in the next frame, make a full tap. Had it
        // reached the pause button, the overlay would no longer read "none".
        app.engine->GetInput().QueuePointerDown(info.screenRect.Center());
        app.engine->GetInput().QueuePointerUp(info.screenRect.Center());
        app.run->Frames(1);
    }
    EXPECT_STREQ(app.Overlay(), "none");
    ConfirmPopup::_instance->OnClickYes();
    // Play resumes within the click, with no frame in between, unlike the overlay, which has to
    // finish hiding first.
    EXPECT_TRUE(app.mc->IsPlaying());
    app.run->Seconds(1.0f);
    EXPECT_GT(app.mc->CurTime(), clock);
}

TEST_F(PopupsTest, AskingForAVideoWhenNoneIsReadyShowsTheNoticeWithItsSound) {
    App app(disk);
    // Nothing loaded on the primary network yet, and the second one has nothing ready.
    app.session.Scripted()->videoNetwork->SetReady("rewardedVideo", false);
    StartLevel(app);
    app.mc->SetNumSearch(0);
    (void)app.TakeSounds();
    // With no searches left the button asks for a video instead. The sounds up to here have been
    // taken, so the one checked below belongs to this click.
    app.mc->ButtonSearchClick();
    app.run->Frames(1);
    ASSERT_TRUE(BasePopup::AnyShown());
    // The stack holds BasePopup, so the cast gives null if some other kind of popup came up.
    auto* popup = dynamic_cast<ConfirmPopup*>(BasePopup::CurrentPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textTitle->GetText(), "Notice");
    EXPECT_EQ(popup->textMessage->GetText(),
              "Video not available now. Wait a second and Try again!");
    EXPECT_EQ(popup->textYes->GetText(), "Yes");  // no label given: the default
    EXPECT_EQ(ShownButtons(*popup), std::vector<std::string>{"buttonYes"});
    EXPECT_EQ(app.TakeSounds(), std::vector<std::string>{"popup"});
    // No video was watched, so nothing may be granted.
    EXPECT_EQ(app.mc->NumSearch(), 0);
}

}  // namespace
}  // namespace lumora
