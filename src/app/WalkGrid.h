// The ground a walker can stand on, as a grid seen from above: a cell is walkable when a collider
// on the floor layer lies under it and no solid collider stands within the walker's radius of it at
// the walker's height. Fences, closed plots, stalls and tree trunks block; bridges carry.
// Paths are the shortest over the grid's eight neighbours, then pulled straight where the way is free.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Math.h"

namespace mm {

class Scene;
class GameObject;

class WalkGrid {
public:
    static constexpr float kCell = 0.25f;

    // Reads the scene's live colliders; `walker` and its children are not obstacles.
    void Build(const Scene& scene, float radius, const GameObject* walker);

    bool Walkable(Vec2 xz) const;
    // The way from `from` to the walkable cell nearest `to` that can be reached, as points on the
    // ground from the first turn on; empty when `from` is walled in. `reached` is where it ends.
    std::vector<Vec2> Path(Vec2 from, Vec2 to, Vec2* reached = nullptr) const;

    int Width() const { return width; }
    int Height() const { return height; }

private:
    int Index(int x, int z) const { return z * width + x; }
    bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < height; }
    int CellX(float x) const;
    int CellZ(float z) const;
    Vec2 Centre(int x, int z) const;
    bool FreeCell(int x, int z) const { return Inside(x, z) && walkable[Index(x, z)] != 0; }
    bool StraightWay(Vec2 a, Vec2 b) const;
    // The walkable cell nearest a point, searched outward a few cells.
    std::optional<int> NearestWalkable(Vec2 xz) const;

    Vec2 origin{0, 0};  // the corner of cell (0, 0)
    int width = 0;
    int height = 0;
    std::vector<uint8_t> walkable;
};

}  // namespace mm
