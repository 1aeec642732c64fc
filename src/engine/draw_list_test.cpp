/*
 * Builds small scenes in a fresh engine, collects the draw list and compares what comes out: the
 * order of items, what is filtered away, the highlight carried from an Animator, and the reuse of
 * storage. Objects are mostly identified by name, so the helpers create one named object for each
 * renderer. Tests that need time to pass or a destruction to be carried out step the engine
 * through a FrameRunner before collecting.
 */
#include "engine/draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/sprite_renderer.h"

namespace engine {
namespace {

// What counts here is that the picture is not null, since a sprite without one is left out of the
// list.
std::shared_ptr<const Sprite> Picture() {
    return std::make_shared<const Sprite>(Sprite{"tile", "tile.png", {64, 64}, 100});
}

SpriteRenderer& AddSprite(Engine& e, const char* name, int order, SceneObject* parent = nullptr) {
    auto& renderer = e.CreateObject(name, parent).AddComponent<SpriteRenderer>(Picture());
    renderer.SetSortingOrder(order);
    return renderer;
}

// Two points are the fewest a listed line can have. The width stays at its default, which has to
// be above zero for the line to appear in the ordering test.
LineRenderer& AddLine(Engine& e, const char* name, int order) {
    auto& line = e.CreateObject(name).AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(1, {1, 0, 0});
    line.SetSortingOrder(order);
    return line;
}

// Names of the drawn objects, in draw order.
std::vector<std::string> Names(const std::vector<WorldDrawItem>& items) {
    std::vector<std::string> names;
    for (const WorldDrawItem& item : items) {
        // The casts bring three different pointer types to their common base, which the
        // conditional expression needs to have a single type.
        const Component* c = item.sprite != nullptr ? static_cast<const Component*>(item.sprite)
                             : item.line != nullptr ? static_cast<const Component*>(item.line)
                                                    : static_cast<const Component*>(item.particles);
        names.push_back(c->Object().Name());
    }
    return names;
}

TEST(DrawListTest, DrawsBySortingOrderThenCreationOrder) {
    Engine e;
    AddSprite(e, "high", 5);
    AddLine(e, "line", 1);
    AddSprite(e, "low", 1);
    e.CreateObject("sparks").AddComponent<ParticleBurst>();
    AddSprite(e, "first at 3", 3);
    AddSprite(e, "negative", -2);

    DrawList list;
    // Puts the burst level with "first at 3", so that creation order has to decide between them.
    // It must come before Collect, which copies the value into the item.
    list.SetParticleSortingOrder(3);
    const auto& items = list.Collect(e);
    // "line" and "low" share order 1 and "sparks" and "first at 3" share order 3; in both pairs
    // the one created earlier comes first, whatever its kind.
    EXPECT_EQ(Names(items), (std::vector<std::string>{"negative", "line", "low", "sparks",
                                                      "first at 3", "high"}));
    EXPECT_EQ(items[1].kind, WorldDrawItem::Kind::Line);
    EXPECT_EQ(items[3].kind, WorldDrawItem::Kind::Particles);
    EXPECT_EQ(items[3].sortingOrder, 3);
}

TEST(DrawListTest, KeepsCreationOrderAmongManyOfOneSortingOrder) {
    // Enough items that the sort cannot get by on insertion sort alone.
    Engine e;
    std::vector<const SpriteRenderer*> created;
    // The orders run 0, 1, 2, 0, 1, 2 and so on, which gives 20 sprites of each order, interleaved
    // in creation order.
    for (int i = 0; i < 60; ++i) created.push_back(&AddSprite(e, "tile", (i * 7) % 3));
    DrawList list;
    const auto& items = list.Collect(e);
    ASSERT_EQ(items.size(), created.size());
    // Built without sorting: one pass over the created sprites for each order keeps creation order
    // within it.
    std::vector<const SpriteRenderer*> expected;
    for (int order = 0; order < 3; ++order)
        for (const SpriteRenderer* s : created)
            if (s->SortingOrder() == order) expected.push_back(s);
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].sprite, expected[i]) << i;
}

TEST(DrawListTest, LeavesOutWhatCannotBeSeen) {
    struct Case {
        const char* name;
        // Takes the runner as well, for the cases that need frames to pass before the object
        // disappears from the list.
        std::function<void(Engine&, FrameRunner&)> setup;
    };
    const Case cases[] = {
        {"object switched off",
         [](Engine& e, FrameRunner&) { AddSprite(e, "hidden", 0).Object().SetActive(false); }},
        {"parent switched off",
         [](Engine& e, FrameRunner&) {
             SceneObject& parent = e.CreateObject("board");
             AddSprite(e, "hidden", 0, &parent);
             parent.SetActive(false);
         }},
        {"renderer disabled",
         [](Engine& e, FrameRunner&) { AddSprite(e, "hidden", 0).SetEnabled(false); }},
        {"no picture",
         [](Engine& e, FrameRunner&) { AddSprite(e, "hidden", 0).SetSprite(nullptr); }},
        {"line of one point",
         [](Engine& e, FrameRunner&) { AddLine(e, "hidden", 0).SetPositionCount(1); }},
        {"line without width",
         [](Engine& e, FrameRunner&) { AddLine(e, "hidden", 0).SetWidth(0); }},
        {"burst that has died out",
         [](Engine& e, FrameRunner& run) {
             e.CreateObject("hidden").AddComponent<ParticleBurst>();
             // Long enough for all particles of a default burst to die.
             run.Seconds(1.0f);
         }},
        {"destroyed",
         [](Engine& e, FrameRunner& run) {
             e.Destroy(AddSprite(e, "hidden", 0).Object());
             // Destroy only requests the removal; the frame carries it out.
             run.Frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps objects of earlier cases out of the result.
        Engine e;
        FrameRunner run(e);
        // A visible sprite in every scene makes sure that a list which wrongly drops everything
        // fails too.
        AddSprite(e, "shown", 0);
        c.setup(e, run);
        DrawList list;
        EXPECT_EQ(Names(list.Collect(e)), (std::vector<std::string>{"shown"}));
    }
}

TEST(DrawListTest, CarriesTheFlashOfAnAnimatorOnTheSpritesObject) {
    Engine e;
    FrameRunner run(e);
    SpriteRenderer& face = AddSprite(e, "face", 0);
    // A child of the face with no Animator of its own: the parent's flash must not reach it.
    AddSprite(e, "picture", 1, &face.Object());
    auto& flash = face.Object().AddComponent<Animator>();
    flash.AddState("flash", 0.5f);
    flash.Play("flash");
    // Halfway through the half-second state, where the pulse is expected near its peak.
    run.Seconds(0.25f);

    DrawList list;
    const auto& items = list.Collect(e);
    ASSERT_EQ(Names(items), (std::vector<std::string>{"face", "picture"}));
    EXPECT_GT(items[0].highlight, 0.9f);
    EXPECT_FLOAT_EQ(items[0].highlight, flash.Value());
    EXPECT_EQ(items[1].highlight, 0.0f);

    flash.SetEnabled(false);
    // The sprite stays in the list after its Animator is disabled; only the highlight falls to 0.
    EXPECT_EQ(list.Collect(e)[0].highlight, 0.0f);
}

TEST(DrawListTest, KeepsItsStorageBetweenFrames) {
    Engine e;
    for (int i = 0; i < 50; ++i) AddSprite(e, "tile", i % 3);
    DrawList list;
    // The first collection grows the storage to fit 50 items. An unchanged address and capacity
    // afterwards show that later collections reuse it.
    const WorldDrawItem* storage = list.Collect(e).data();
    const std::size_t capacity = list.Items().capacity();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(list.Collect(e).data(), storage);
        EXPECT_EQ(list.Items().capacity(), capacity);
        EXPECT_EQ(list.Items().size(), 50u);
    }
}

}  // namespace
}  // namespace engine
