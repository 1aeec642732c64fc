// A polyline drawn in the world: the lightning path between two matched tiles. Data only: game
// code sets the points, the render backend draws a strip of the given width through them with
// the colour running from start to end. Points may be rewritten every frame; the storage keeps
// its capacity, so once it has held the longest line no redraw allocates.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class LineRenderer : public Component {
  public:
    std::size_t PositionCount() const { return _positions.size(); }
    // New points start at the origin; shrinking keeps the storage for the next longer line.
    void SetPositionCount(std::size_t count) { _positions.resize(count); }
    // Indices at or past PositionCount() are ignored (reads give the origin).
    void SetPosition(std::size_t index, Vector3 position) {
        if (index < _positions.size()) _positions[index] = position;
    }
    Vector3 GetPosition(std::size_t index) const {
        return index < _positions.size() ? _positions[index] : Vector3{};
    }
    const std::vector<Vector3>& Positions() const { return _positions; }

    float Width() const { return _width; }
    void SetWidth(float width) { _width = width < 0 ? 0 : width; }
    Color StartColor() const { return _startColor; }
    void SetStartColor(Color c) { _startColor = c; }
    Color EndColor() const { return _endColor; }
    void SetEndColor(Color c) { _endColor = c; }
    void SetColors(Color start, Color end) {
        _startColor = start;
        _endColor = end;
    }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // World space: the points are world positions. Otherwise they are in the object's local
    // space and move with it.
    bool UseWorldSpace() const { return _useWorldSpace; }
    void SetUseWorldSpace(bool world) { _useWorldSpace = world; }

  private:
    std::vector<Vector3> _positions;
    float _width = 0.1f;
    Color _startColor;
    Color _endColor;
    int _sortingOrder = 0;
    bool _useWorldSpace = true;
};

}  // namespace engine
