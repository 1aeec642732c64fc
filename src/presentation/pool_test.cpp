/*
 * Pins the rules that spawned objects and singletons rely on: the order in which a pool reuses
 * instances, where a spawned one is placed, what a repeated recycle does, and how a singleton is
 * found, made and replaced. The pool tests share a template that counts its clones, so reuse can
 * be told from cloning. The last test runs two engines side by side and ends them in both orders,
 * to show that pools, singletons and board art are kept per engine.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "presentation/board_art.h"
#include "presentation/game_pool.h"
#include "presentation/persistent_singleton.h"

namespace lumora {
namespace {

class Pooled : public GamePool<Pooled> {
  public:
    // Overwritten at each activation, so it shows whether Spawn set the position before or after
    // activating the instance.
    engine::Vector3 positionAtEnable;
    int enables = 0;

  protected:
    void OnEnable() override {
        ++enables;
        positionAtEnable = GetTransform().Position();
    }
};

class PoolTest : public ::testing::Test {
  protected:
    engine::Engine engine;
    int clones = 0;
    // Captures `this` to count clones, so the template must not outlive the fixture. The start
    // position {7, 7, 0} marks a clone: an x of 7 means that Spawn has not moved it yet.
    engine::Template<Pooled> tmpl{[this](engine::Engine& e) -> Pooled& {
        ++clones;
        engine::SceneObject& o = e.CreateObject("pooled", nullptr, false);
        o.GetTransform().SetLocalPosition({7, 7, 0});
        return o.AddComponent<Pooled>();
    }};
};

// Recycling b before a tells the two possible orders apart: first in, first out hands back b and
// then a, whereas a stack would hand back a first. The clone count stays at 2 because both later
// spawns are served from the pool.
TEST_F(PoolTest, ReusesTheEarliestRecycledInstanceBeforeCloning) {
    Pooled& a = GamePool<Pooled>::Spawn(engine, tmpl);
    Pooled& b = GamePool<Pooled>::Spawn(engine, tmpl);
    EXPECT_EQ(clones, 2);
    EXPECT_TRUE(a.Object().ActiveSelf());
    b.Recycle();
    a.Recycle();
    EXPECT_FALSE(a.Object().ActiveSelf());
    EXPECT_EQ(&GamePool<Pooled>::Spawn(engine, tmpl), &b);
    EXPECT_EQ(&GamePool<Pooled>::Spawn(engine, tmpl), &a);
    EXPECT_EQ(clones, 2);
}

TEST_F(PoolTest, ParentAndPositionFollowTheSpawnForm) {
    engine::SceneObject& first = engine.CreateObject("first");
    engine::SceneObject& second = engine.CreateObject("second");
    first.GetTransform().SetLocalPosition({1, 0, 0});

    Pooled& fresh = GamePool<Pooled>::Spawn(engine, tmpl, first.GetTransform());
    EXPECT_EQ(fresh.Object().Parent(), &first);
    // The parent stands at x = 1, so keeping the local position instead would give 8.
    EXPECT_FLOAT_EQ(fresh.GetTransform().Position().x, 7);  // world position kept
    fresh.Recycle();
    Pooled& reused = GamePool<Pooled>::Spawn(engine, tmpl, second.GetTransform());
    EXPECT_EQ(reused.Object().Parent(), &first);  // a reused instance keeps its parent
    reused.Recycle();

    // Reused: positioned before activation; fresh: activated, then positioned.
    Pooled& again = GamePool<Pooled>::Spawn(engine, tmpl, engine::Vector3{3, 4, 0});
    // This is the one instance made so far, back from the pool, and its second reuse has
    // overwritten the recorded position with the requested 3.
    EXPECT_FLOAT_EQ(again.positionAtEnable.x, 3);
    // The pool is empty now, so this spawn clones: activation still sees the template's 7, and the
    // requested 5 is applied afterwards.
    Pooled& clone = GamePool<Pooled>::Spawn(engine, tmpl, engine::Vector3{5, 6, 0});
    EXPECT_FLOAT_EQ(clone.positionAtEnable.x, 7);
    EXPECT_FLOAT_EQ(clone.GetTransform().Position().x, 5);
}

TEST_F(PoolTest, RecycleAllKeepsOrderAndALateRecycleCannotDoubleAnInstance) {
    Pooled& a = GamePool<Pooled>::Spawn(engine, tmpl);
    Pooled& b = GamePool<Pooled>::Spawn(engine, tmpl);
    GamePool<Pooled>::RecycleAll(engine);
    EXPECT_TRUE(GamePool<Pooled>::SpawnedObjects(engine).empty());
    ASSERT_EQ(GamePool<Pooled>::PooledObjects(engine).size(), 2u);
    EXPECT_EQ(GamePool<Pooled>::PooledObjects(engine)[0], &a);

    // A break animation that ends after the board was cleared recycles its tile again.
    a.Recycle();
    // Had a been queued twice, the pool would hold a, b, a and the third spawn below would return
    // the object already handed out as x. With one entry each, x is a, y is b and z is a new
    // clone.
    EXPECT_EQ(GamePool<Pooled>::PooledObjects(engine).size(), 2u);
    Pooled& x = GamePool<Pooled>::Spawn(engine, tmpl);
    Pooled& y = GamePool<Pooled>::Spawn(engine, tmpl);
    Pooled& z = GamePool<Pooled>::Spawn(engine, tmpl);
    EXPECT_NE(&x, &y);
    EXPECT_EQ(&y, &b);
    EXPECT_NE(&z, &x);
    EXPECT_NE(&z, &y);
    GamePool<Pooled>::RecycleAll(engine);
    GamePool<Pooled>::RecycleAll(engine);  // nothing handed out: nothing happens
    EXPECT_EQ(GamePool<Pooled>::PooledObjects(engine).size(), 3u);
}

// Uses the base creation step, so it registers itself when added. kSingletonName names the object
// that Instance() makes; without it the name would be "Singleton".
class Single : public PersistentSingleton<Single> {
  public:
    static constexpr const char* kSingletonName = "Single";
};

TEST_F(PoolTest, SingletonIsFoundOrMadeAndReplacedWhenDestroyed) {
    Single& made = Single::Instance(engine);
    EXPECT_EQ(made.Object().Name(), "Single");
    EXPECT_EQ(&Single::Instance(engine), &made);

    // A second instance loses its component; the first stays registered.
    engine::SceneObject& other = engine.CreateObject("other");
    // A handle, not a reference: OnCreate finds the slot taken and destroys this component, and
    // the handle then reads as empty where a reference would dangle.
    engine::Handle<Single> duplicate = &other.AddComponent<Single>();
    engine::FrameRunner(engine).Frames(1);
    EXPECT_FALSE(duplicate);
    EXPECT_TRUE(engine.FindObject("other"));
    EXPECT_EQ(&Single::Instance(engine), &made);

    // Destroying the object takes its component along and empties the registered handle, so the
    // next Instance() searches the scene, finds none and makes a new one. `made` must not be used
    // from here on.
    engine.Destroy(made.Object());
    engine::FrameRunner(engine).Frames(1);
    Single& fresh = Single::Instance(engine);
    EXPECT_TRUE(fresh.Life().Alive());
    EXPECT_EQ(&Single::Instance(engine), &fresh);
}

// The smallest board art that can be registered. The test compares only its address, so it has no
// sprites and its templates stay default-made.
struct NoArt : BoardArt {
    const CharaterSprites* ArtFor(int) const override { return nullptr; }
    bool ShowBirdFly() const override { return false; }
    const engine::Template<Charater>& FlyingTemplate() const override { return flying; }
    const engine::Template<BreakEffect>& BreakTemplate() const override { return sparks; }
    engine::Template<Charater> flying;
    engine::Template<BreakEffect> sparks;
};

// Pools, singletons and the board art belong to one engine each: a second engine in the
// process neither sees nor disturbs them, and either engine can end first.
TEST(PerEngineStateTest, TwoEnginesKeepTheirOwnPoolsSingletonsAndBoardArt) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first made ends first" : "last made ends first");
        // Held by pointer so that the body can end either engine at a chosen moment.
        auto a = std::make_unique<engine::Engine>();
        auto b = std::make_unique<engine::Engine>();
        // Captures nothing and builds in whichever engine it is given, so both pools can share it.
        engine::Template<Pooled> tmpl{[](engine::Engine& e) -> Pooled& {
            return e.CreateObject("pooled", nullptr, false).AddComponent<Pooled>();
        }};
        Pooled& inA = GamePool<Pooled>::Spawn(*a, tmpl);
        Pooled& inB = GamePool<Pooled>::Spawn(*b, tmpl);
        EXPECT_EQ(&inA.GetEngine(), a.get());
        EXPECT_EQ(&inB.GetEngine(), b.get());
        inB.Recycle();
        EXPECT_EQ(GamePool<Pooled>::SpawnedObjects(*a).size(), 1u);
        EXPECT_TRUE(GamePool<Pooled>::PooledObjects(*a).empty());
        EXPECT_EQ(GamePool<Pooled>::PooledObjects(*b).size(), 1u);
        // Puts inA into a's pool, so a pool shared by the engines would now have two candidates
        // for b's spawn.
        GamePool<Pooled>::RecycleAll(*a);
        EXPECT_EQ(&GamePool<Pooled>::Spawn(*b, tmpl), &inB);  // b reuses its own only

        EXPECT_NE(&Single::Instance(*a), &Single::Instance(*b));
        EXPECT_EQ(&Single::Instance(*a).GetEngine(), a.get());

        NoArt artA;
        NoArt artB;
        // Held by pointer so that it can end early. registeredB is a plain local and ends with the
        // loop body, after both engines are gone but before artB, which was declared earlier.
        auto registeredA = std::make_unique<engine::Registration>(BoardArt::Register(*a, artA));
        engine::Registration registeredB = BoardArt::Register(*b, artB);
        EXPECT_EQ(BoardArt::For(*a), &artA);
        EXPECT_EQ(BoardArt::For(*b), &artB);
        registeredA.reset();  // the owner goes: its registration with it
        EXPECT_EQ(BoardArt::For(*a), nullptr);
        EXPECT_EQ(BoardArt::For(*b), &artB);

        std::unique_ptr<engine::Engine>& gone = firstEndsFirst ? a : b;
        std::unique_ptr<engine::Engine>& left = firstEndsFirst ? b : a;
        gone.reset();
        // What is left works on; b's registration ending after b is harmless.
        Pooled& more = GamePool<Pooled>::Spawn(*left, tmpl);
        engine::FrameRunner(*left).Frames(2);
        EXPECT_TRUE(more.Object().ActiveSelf());
        // HasInstance only looks; Instance() would make a missing singleton and hide its loss.
        EXPECT_TRUE(Single::HasInstance(*left));
        left.reset();
    }
}

}  // namespace
}  // namespace lumora
