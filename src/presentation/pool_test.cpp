#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "presentation/game_pool.h"
#include "presentation/persistent_singleton.h"

namespace lumora {
namespace {

class Pooled : public GamePool<Pooled> {
  public:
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
    engine::Template<Pooled> tmpl{[this](engine::Engine& e) -> Pooled& {
        ++clones;
        engine::SceneObject& o = e.CreateObject("pooled", nullptr, false);
        o.GetTransform().SetLocalPosition({7, 7, 0});
        return o.AddComponent<Pooled>();
    }};
};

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
    EXPECT_FLOAT_EQ(fresh.GetTransform().Position().x, 7);  // world position kept
    fresh.Recycle();
    Pooled& reused = GamePool<Pooled>::Spawn(engine, tmpl, second.GetTransform());
    EXPECT_EQ(reused.Object().Parent(), &first);  // a reused instance keeps its parent
    reused.Recycle();

    // Reused: positioned before activation; fresh: activated, then positioned.
    Pooled& again = GamePool<Pooled>::Spawn(engine, tmpl, engine::Vector3{3, 4, 0});
    EXPECT_FLOAT_EQ(again.positionAtEnable.x, 3);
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
    engine::Handle<Single> duplicate = &other.AddComponent<Single>();
    engine::FrameRunner(engine).Frames(1);
    EXPECT_FALSE(duplicate);
    EXPECT_TRUE(engine.FindObject("other"));
    EXPECT_EQ(&Single::Instance(engine), &made);

    engine.Destroy(made.Object());
    engine::FrameRunner(engine).Frames(1);
    Single& fresh = Single::Instance(engine);
    EXPECT_TRUE(fresh.Life().Alive());
    EXPECT_EQ(&Single::Instance(engine), &fresh);
}

}  // namespace
}  // namespace lumora
