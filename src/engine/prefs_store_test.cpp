/*
 * Tests the preferences store against backends that work, refuse, throw or change state while the
 * store is open. A disk object is shared by pointer and outlives the stores opened on it, so
 * opening a second store on the same disk plays the next run of the game. FlakyBackend fails a set
 * number of commits, while the faulty disk is steered through its readable and writable flags to
 * reach the reopen and merge path in Flush. Tests that look for a log message clear the log first,
 * so that an earlier message cannot satisfy them.
 */
#include "engine/prefs_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/faulty_prefs_backend.h"
#include "engine/log.h"
#include "engine/memory_prefs_backend.h"

namespace engine {
namespace {

// Two calls with the same disk give two stores that share nothing but what was committed.
PrefsStore OpenOn(const std::shared_ptr<MemoryPrefsDisk>& disk) {
    return PrefsStore(MakeMemoryPrefsBackend(disk));
}

// Saves to a memory disk, except that it refuses (or throws on) the next `refusals` commits,
// and counts the commits it is asked for.
class FlakyBackend : public PrefsBackend {
  public:
    // The two ways a commit can fail; Flush must treat them alike.
    enum class Refusal { ReturnFalse, Throw };

    // The counter belongs to the test, because the store takes the backend over and hides it. It
    // must outlive the store.
    FlakyBackend(std::shared_ptr<MemoryPrefsDisk> disk, int refusals, Refusal how, int* commits)
        : _inner(MakeMemoryPrefsBackend(std::move(disk))),
          _refusals(refusals),
          _how(how),
          _commits(commits) {}

    PrefsMap Load() override { return _inner->Load(); }
    // Counts before deciding, so refused commits are included. CanSave is not overridden and stays
    // true, which means Flush goes straight to Commit here and never through Reopen.
    bool Commit(const std::vector<PrefsChange>& changes) override {
        ++*_commits;
        if (_refusals > 0) {
            // Used up before the throw, so a throwing refusal is spent just like a returned one.
            --_refusals;
            if (_how == Refusal::Throw) throw std::runtime_error("disk on fire");
            return false;
        }
        return _inner->Commit(changes);
    }

  private:
    std::unique_ptr<PrefsBackend> _inner;
    int _refusals;
    Refusal _how;
    int* _commits;
};

TEST(PrefsStore, TypedGettersGiveTheStoredValueOrTheDefault) {
    PrefsStore store = OpenOn(std::make_shared<MemoryPrefsDisk>());
    store.SetInt("i", 42);
    store.SetFloat("f", 1.25f);
    store.SetString("s", "hello");

    // A getter of the wrong type gives its default, as for a missing key.
    struct Case {
        const char* key;
        bool has;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // The defaults passed below (-1, -2.5 and "def") differ from every stored value, so a default
    // cannot pass for a real one. The "i" row also shows that an int is not converted: GetFloat
    // gives -2.5, not 42.
    const Case cases[] = {
        {"i", true, 42, -2.5f, "def"},
        {"f", true, -1, 1.25f, "def"},
        {"s", true, -1, -2.5f, "hello"},
        {"missing", false, -1, -2.5f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -2.5f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "def"), c.asString);
    }
    // Without an explicit default the getters fall back on those declared in the header.
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.f);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST(PrefsStore, SettingAKeyReplacesWhateverTypeItHeld) {
    PrefsStore store = OpenOn(std::make_shared<MemoryPrefsDisk>());
    store.SetInt("k", 7);
    store.SetString("k", "seven");
    // The int is gone, not hidden: the key now holds a string, so the int getter finds nothing of
    // its type.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "seven");
    store.SetFloat("k", 7.5f);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    EXPECT_EQ(store.GetFloat("k"), 7.5f);
    // Three writes of three types still make a single entry.
    EXPECT_EQ(store.Entries().size(), 1u);
}

TEST(PrefsStore, DeleteKeyAndDeleteAllRemoveValues) {
    PrefsStore store = OpenOn(std::make_shared<MemoryPrefsDisk>());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "three");

    store.DeleteKey("b");
    // Deleting a key that was never set must do no harm to the others.
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("b", 9), 9);
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("c"));

    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("c", "gone"), "gone");
}

TEST(PrefsStore, EntriesAreSortedByKey) {
    PrefsStore store = OpenOn(std::make_shared<MemoryPrefsDisk>());
    store.SetInt("zeta", 1);
    store.SetString("alpha", "x");
    store.SetFloat("mid", 0.5f);
    const std::vector<std::pair<std::string, PrefsValue>> expected = {
        {"alpha", PrefsValue(std::in_place_type<std::string>, "x")},
        {"mid", PrefsValue(std::in_place_type<float>, 0.5f)},
        {"zeta", PrefsValue(std::in_place_type<int>, 1)},
    };
    // Set in the order zeta, alpha, mid. Comparing variants checks the held type as well as the
    // value.
    EXPECT_EQ(store.Entries(), expected);
}

TEST(PrefsStore, OnlyFlushedChangesSurviveAReopen) {
    auto disk = std::make_shared<MemoryPrefsDisk>();
    {
        PrefsStore store = OpenOn(disk);
        store.SetInt("kept", 1);
        store.SetString("deleted-later", "x");
        store.Flush();
        EXPECT_FALSE(store.HasUnflushedChanges());
        // These three changes are left unflushed on purpose: the store's destructor drops them,
        // and the next block must find the disk as the first flush left it.
        store.SetInt("kept", 2);
        store.SetInt("unflushed", 3);
        store.DeleteKey("deleted-later");
        EXPECT_TRUE(store.HasUnflushedChanges());
    }
    {
        PrefsStore store = OpenOn(disk);
        EXPECT_EQ(store.GetInt("kept"), 1);
        EXPECT_FALSE(store.HasKey("unflushed"));
        EXPECT_EQ(store.GetString("deleted-later"), "x");
        // Loading fills the values without marking them as changed.
        EXPECT_FALSE(store.HasUnflushedChanges());

        store.SetInt("kept", 2);
        store.DeleteKey("deleted-later");
        store.Flush();
    }
    {
        PrefsStore store = OpenOn(disk);
        EXPECT_EQ(store.GetInt("kept"), 2);
        EXPECT_FALSE(store.HasKey("deleted-later"));
        store.DeleteAll();
        store.Flush();
    }
    EXPECT_TRUE(OpenOn(disk).Entries().empty());
}

// Changes are gathered per key, so the number of commits follows the number of useful flushes and
// not the number of setter calls.
TEST(PrefsStore, FlushCommitsOnceAndOnlyWhenSomethingChanged) {
    auto disk = std::make_shared<MemoryPrefsDisk>();
    int commits = 0;
    PrefsStore store(
        std::make_unique<FlakyBackend>(disk, 0, FlakyBackend::Refusal::ReturnFalse, &commits));
    // Nothing is pending, so Flush returns before it reaches the backend.
    store.Flush();
    EXPECT_EQ(commits, 0);

    store.SetInt("a", 1);
    // Five calls touch three keys and collapse to three pending states: a is 2, b is deleted, c is
    // 3. The deletion of b, which was never saved, must leave no trace on the disk.
    store.SetInt("a", 2);
    store.SetString("b", "x");
    store.DeleteKey("b");
    store.SetFloat("c", 3.f);
    store.Flush();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(disk->values, (PrefsMap{{"a", PrefsValue(std::in_place_type<int>, 2)},
                                      {"c", PrefsValue(std::in_place_type<float>, 3.f)}}));

    store.Flush();
    EXPECT_EQ(commits, 1);
}

TEST(PrefsStore, RefusedCommitKeepsChangesForTheNextFlush) {
    for (auto how : {FlakyBackend::Refusal::ReturnFalse, FlakyBackend::Refusal::Throw}) {
        SCOPED_TRACE(how == FlakyBackend::Refusal::Throw ? "throws" : "returns false");
        auto disk = std::make_shared<MemoryPrefsDisk>();
        // Placed on the disk before the store opens, so the store loads it and the deletion below
        // has a saved value to act on.
        disk->values["old"] = PrefsValue(std::in_place_type<int>, 1);
        int commits = 0;
        // Two refusals: the first and second flush fail and the third goes through, which makes
        // the three commits counted at the end.
        PrefsStore store(std::make_unique<FlakyBackend>(disk, 2, how, &commits));
        // Without this the second round could find the error logged by the first.
        Log::Clear();

        store.SetInt("a", 1);
        store.DeleteKey("old");
        EXPECT_NO_THROW(store.Flush());
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "prefs: could not save"));
        EXPECT_TRUE(store.HasUnflushedChanges());
        // A refused commit is all or nothing: the deletion has not reached the disk, and neither
        // has the new key.
        EXPECT_EQ(disk->values.count("old"), 1u);
        EXPECT_EQ(disk->values.count("a"), 0u);

        // Changes made between the attempts join the ones still waiting.
        store.SetString("b", "x");
        store.Flush();
        EXPECT_TRUE(store.HasUnflushedChanges());
        store.Flush();
        EXPECT_EQ(commits, 3);
        EXPECT_FALSE(store.HasUnflushedChanges());
        // The third flush carries the changes from before both failures along with b, which was
        // added between them.
        EXPECT_EQ(disk->values,
                  (PrefsMap{{"a", PrefsValue(std::in_place_type<int>, 1)},
                            {"b", PrefsValue(std::in_place_type<std::string>, "x")}}));
    }
}

PrefsValue Int(int v) {
    return PrefsValue(std::in_place_type<int>, v);
}

// Walks through two episodes of failed saving with a recovery between them; each episode must be
// announced exactly once.
TEST(PrefsStore, TellsOnceWhenItStopsSavingAndAgainAfterARecovery) {
    auto d = std::make_shared<FaultyDisk>();
    PrefsStore store(std::make_unique<FaultyBackend>(d));
    EXPECT_TRUE(store.Saving());
    EXPECT_FALSE(store.TakeStoppedSaving());

    d->writable = false;
    // A change is needed for the flush to fail, since a flush with nothing pending succeeds
    // without asking the backend.
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Saving());
    EXPECT_TRUE(store.TakeStoppedSaving());
    store.SetInt("a", 2);
    EXPECT_FALSE(store.Flush());
    // The flag was taken above and the store was already not saving, so this second failure does
    // not raise it again.
    EXPECT_FALSE(store.TakeStoppedSaving());

    d->writable = true;
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.Saving());
    // The value from the last failed attempt arrives, not the 1 from the first.
    EXPECT_EQ(d->disk.values.at("a"), Int(2));

    d->writable = false;
    store.SetInt("a", 3);
    EXPECT_FALSE(store.Flush());
    // The successful flush set the store back to saving, so this failure counts as a new stop.
    EXPECT_TRUE(store.TakeStoppedSaving());
}

TEST(PrefsStore, ABackendThatOpensUnwritableIsReportedAtOnce) {
    auto d = std::make_shared<FaultyDisk>();
    d->disk.values["kept"] = Int(7);
    d->writable = false;
    PrefsStore store(std::make_unique<FaultyBackend>(d));
    // Only writing is off, so the saved value is still loaded.
    EXPECT_EQ(store.GetInt("kept"), 7);
    EXPECT_FALSE(store.Saving());
    EXPECT_TRUE(store.TakeStoppedSaving());
    // Nothing to save is not a failure.
    EXPECT_TRUE(store.Flush());
    // The empty flush never reached the backend, so it proves nothing about saving and must not
    // report a recovery.
    EXPECT_FALSE(store.Saving());
}

// A file that could not even be read at the start holds values this run never saw: once it can
// be written, this run's changes go on top of them and the store sees the merge.
TEST(PrefsStore, AStoreThatBecomesReadableMergesThisRunIntoIt) {
    auto d = std::make_shared<FaultyDisk>();
    // One key for each outcome: "old" is untouched by this run, "both" is overwritten and "gone"
    // is deleted.
    d->disk.values = {{"old", Int(1)}, {"both", Int(2)}, {"gone", Int(3)}};
    d->readable = d->writable = false;
    PrefsStore store(std::make_unique<FaultyBackend>(d));
    EXPECT_TRUE(store.Entries().empty());
    store.SetInt("both", 20);
    store.SetInt("new", 4);
    // The store has never seen this key. The deletion is remembered only because the load did not
    // give everything; dropped, it would let the merge bring the key back.
    store.DeleteKey("gone");
    EXPECT_FALSE(store.Flush());

    d->readable = d->writable = true;
    // Reopens the file, merges it, then commits both = 20, new = 4 and the deletion of gone.
    EXPECT_TRUE(store.Flush());
    const PrefsMap merged{{"both", Int(20)}, {"new", Int(4)}, {"old", Int(1)}};
    EXPECT_EQ(d->disk.values, merged);
    // Came from the file during the merge, so the running store sees it without being opened
    // again.
    EXPECT_EQ(store.GetInt("old"), 1);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.Entries().size(), merged.size());
}

// A high score this run could not read must not be replaced by the lower one it played.
TEST(PrefsStore, AMergeRuleSettlesAKeyBothTheFileAndThisRunHold) {
    // Gets the file's value first and this run's second; on a tie it returns this run's. Both must
    // hold an int, or std::get throws.
    const auto higher = [](const PrefsValue& saved, const PrefsValue& played) {
        return std::get<int>(saved) > std::get<int>(played) ? saved : played;
    };
    // One score below the saved 5000 and one above it: 300 must give way to the saved value, while
    // 9000 must replace it.
    for (const int played : {300, 9000}) {
        SCOPED_TRACE(played);
        auto d = std::make_shared<FaultyDisk>();
        d->disk.values = {{"HighScore", Int(5000)}, {"matrix", Int(1)}};
        d->readable = d->writable = false;
        PrefsStore store(std::make_unique<FaultyBackend>(d));
        // Has to be in place before the flush that reaches the file, because rules are looked up
        // only during that merge.
        store.SetMergeRule("HighScore", higher);
        store.SetInt("HighScore", played);
        store.SetInt("matrix", 2);
        EXPECT_FALSE(store.Flush());

        d->readable = d->writable = true;
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(d->disk.values.at("HighScore"), Int(std::max(played, 5000)));
        // The store must show the settled score too, not only the disk; with 300 played both hold
        // 5000.
        EXPECT_EQ(store.GetInt("HighScore"), std::max(played, 5000));
        EXPECT_EQ(d->disk.values.at("matrix"), Int(2));  // no rule: this run's value
    }
}

TEST(PrefsStore, StoreWithoutBackendWorksInMemoryAndKeepsChangesPending) {
    Log::Clear();
    // Construction itself logs the error checked next, which is why the log is cleared before it.
    PrefsStore store(nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no backend"));
    store.SetInt("a", 5);
    EXPECT_EQ(store.GetInt("a"), 5);
    // With no backend there is nothing to commit to, so the flush reports failure and the change
    // stays pending.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_FALSE(store.Saving());
}

}  // namespace
}  // namespace engine
