/*
 * Checks that resizing a line within its reached capacity keeps its buffer.
 */
#include "engine/line_renderer.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

TEST(LineRendererTest, RedrawingShorterAndLongerLinesKeepsTheStorage) {
    Engine engine;
    LineRenderer& line = engine.CreateObject("lightning").AddComponent<LineRenderer>();
    line.SetPositionCount(4);
    const Vector3* storage = line.Positions().data();
    // Four points set the capacity, so regrowing from 0 to 3 and 4 must reuse that buffer.
    for (std::size_t count : {2u, 0u, 3u, 4u}) {
        line.SetPositionCount(count);
        for (std::size_t i = 0; i < count; ++i) line.SetPosition(i, {static_cast<float>(i), 1, 0});
        ASSERT_EQ(line.PositionCount(), count);
        if (count > 0) {
            EXPECT_EQ(line.Positions().data(), storage);
            EXPECT_EQ(line.GetPosition(count - 1), (Vector3{static_cast<float>(count - 1), 1, 0}));
        }
    }
    // Index 4 is one past the end: the write is dropped, the read gives the origin.
    line.SetPosition(4, {9, 9, 9});
    EXPECT_EQ(line.PositionCount(), 4u);
    EXPECT_EQ(line.GetPosition(4), Vector3{});
}

}  // namespace
}  // namespace engine
