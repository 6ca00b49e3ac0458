/*
 * Turns the scene's colliders into a flat grid of free and blocked cells and finds walking routes
 * over it. Build must come first: it measures colliders as footprints, sizes the grid to the
 * floors, frees the cells over them and then blocks those near obstacles. Path runs a shortest-way
 * search over the result and thins the route with StraightWay. Lookups go through FreeCell, which
 * counts cells outside the grid as blocked, so an empty grid gives empty paths. The grid is a
 * snapshot: a collider that moves afterwards changes nothing until the next Build.
 */
#include "app/WalkGrid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "platform/Collider.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"

namespace mm {

namespace {

// The height band a walker fills: a collider below it is ground, one reaching into it is in the way.
constexpr float kFeet = 0.1f;
constexpr float kHead = 1.8f;
// Ground is what has its top at about the walker's level.
constexpr float kGroundTop = 0.5f;

// A collider as seen from above: a box in its object's space (round shapes standing upright as
// circles), with its world bounds.
struct Footprint {
    Mat4 toLocal{1};
    Vec3 centre{0};  // local
    Vec3 half{0};    // local
    Vec3 scale{1};
    bool round = false;
    Vec2 worldCentre{0};
    float worldRadius = 0;
    Vec3 low{0}, high{0};  // world bounds

    // `p` holds world x and z, and `inflate` is in world units.
    bool Covers(Vec2 p, float inflate) const {
        if (round)
            return glm::distance(p, worldCentre) <= worldRadius + inflate;
        // The point is put at the middle of the world height before it is turned into local space,
        // so a tilted box is tested at its mid-height.
        const Vec3 q = Vec3(toLocal * Vec4(p.x, (low.y + high.y) / 2, p.y, 1)) - centre;
        // The half sizes are local, so the margin is divided by the scale: 0.3 at scale 2 becomes
        // 0.15 local, which is 0.3 again in the world.
        return std::abs(q.x) <= half.x + inflate / scale.x && std::abs(q.z) <= half.z + inflate / scale.z;
    }
};

Footprint Measure(const Collider& collider) {
    const GameObject& o = collider.Object();
    const ColliderShape shape = collider.Shape();
    Footprint f;
    f.centre = collider.center;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            f.half = shape.size / 2.0f;
            break;
        case ColliderShape::Kind::Sphere:
            f.half = Vec3(shape.radius);
            f.round = true;
            break;
        case ColliderShape::Kind::Capsule:
        case ColliderShape::Kind::Cylinder:
            f.half = Vec3(shape.radius);
            // `direction` indexes the axis the shape lies along. The half length is at least the
            // radius: height 1 with radius 0.8 gives 0.8, not 0.5.
            f.half[shape.direction] = std::max(shape.height / 2, shape.radius);
            // Only a shape along its own y axis is a circle from above; one lying down is tested
            // as a box.
            f.round = shape.direction == 1;
            break;
        case ColliderShape::Kind::ConvexMesh: {
            // The range starts inside out, so the first point sets both ends.
            Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
            if (shape.points)
                for (const Vec3& p : *shape.points) {
                    low = glm::min(low, p);
                    high = glm::max(high, p);
                }
            if (low.x > high.x)
                low = high = Vec3(0);
            // A mesh need not be centred on its origin: points from x = 1 to x = 3 move the centre
            // by 2 and give a half size of 1.
            f.centre += (low + high) / 2.0f;
            f.half = (high - low) / 2.0f;
            break;
        }
    }
    const Mat4 world = o.WorldMatrix();
    f.toLocal = glm::inverse(world);
    // The absolute value turns a mirrored scale into a size, and the lower limit keeps Covers from
    // dividing by zero.
    f.scale = glm::max(glm::abs(o.LossyScale()), Vec3(1e-4f));
    f.low = Vec3(std::numeric_limits<float>::max());
    f.high = Vec3(-std::numeric_limits<float>::max());
    // Each bit of `corner` picks the sign on one axis: 5 is binary 101 and gives (1, -1, 1). All
    // eight are needed because a rotation can make any of them the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
        const Vec3 p = Vec3(world * Vec4(f.centre + sign * f.half, 1));
        f.low = glm::min(f.low, p);
        f.high = glm::max(f.high, p);
    }
    const Vec3 c = Vec3(world * Vec4(f.centre, 1));
    f.worldCentre = {c.x, c.z};
    // Uneven scaling would make an ellipse; the larger scale gives a circle around it.
    f.worldRadius = shape.radius * std::max(f.scale.x, f.scale.z);
    return f;
}

// True when the object or any ancestor has a RigidBody. Build leaves such colliders out, since the
// grid records a position only once.
bool MovesWithABody(const GameObject& o) {
    for (const GameObject* at = &o; at; at = at->Parent())
        if (at->GetBehaviour<RigidBody>())
            return true;
    return false;
}

void Visit(const GameObject& o, const std::function<void(const GameObject&)>& each) {
    if (!o.ActiveInHierarchy())
        return;
    each(o);
    for (const ObjectRef& child : o.Children())
        if (const GameObject* c = child.Get())
            Visit(*c, each);
}

}  // namespace

void WalkGrid::Build(const Scene& scene, float radius, const GameObject* walker) {
    const int floorLayer = scene.LayerFromName("Floor");
    std::vector<Footprint> floors, obstacles;
    for (const ObjectRef& root : scene.Roots()) {
        const GameObject* r = root.Get();
        if (!r)
            continue;
        // Returning from this callback skips one object, not its children, which Visit still
        // reaches; that is why the walker's descendants are tested as well.
        Visit(*r, [&](const GameObject& o) {
            // The walker passes through monsters.
            if ((walker && (&o == walker || o.IsChildOf(*walker))) || o.tag == "Monster")
                return;
            for (const auto& b : o.Behaviours()) {
                const auto* collider = dynamic_cast<const Collider*>(b.get());
                if (!collider || !collider->IsActiveAndEnabled() || collider->isTrigger || MovesWithABody(o))
                    continue;
                Footprint f = Measure(*collider);
                // A floor-layer collider with its top at 0.8 fails the ground test and can still
                // count as an obstacle. One outside that layer with its top at 0.05 is neither: it
                // is low enough to step over.
                if (o.layer == floorLayer && std::abs(f.high.y) < kGroundTop)
                    floors.push_back(f);
                else if (f.high.y > kFeet && f.low.y < kHead)
                    obstacles.push_back(f);
            }
        });
    }
    width = height = 0;
    walkable.clear();
    if (floors.empty())
        return;
    Vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const Footprint& f : floors) {
        low = glm::min(low, Vec2(f.low.x, f.low.z));
        high = glm::max(high, Vec2(f.high.x, f.high.z));
    }
    origin = low;
    // Rounding up keeps the partly filled last cell: 10.1 units make 40.4, so 41 cells.
    width = static_cast<int>(std::ceil((high.x - low.x) / kCell));
    height = static_cast<int>(std::ceil((high.y - low.y) / kCell));
    walkable.assign(static_cast<size_t>(width) * height, 0);

    // Cells of a footprint's bounds, grown by `inflate`.
    const auto each = [&](const Footprint& f, float inflate, auto&& mark) {
        // Obstacles can reach past the floors, so the range is cut to the grid; one wholly outside
        // gives an empty loop.
        const int x0 = std::max(0, CellX(f.low.x - inflate)),
                  x1 = std::min(width - 1, CellX(f.high.x + inflate));
        const int z0 = std::max(0, CellZ(f.low.z - inflate)),
                  z1 = std::min(height - 1, CellZ(f.high.z + inflate));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (f.Covers(Centre(x, z), inflate))
                    mark(Index(x, z));
    };
    // Floors go first and obstacles second. The other way round, a floor would free the cells an
    // obstacle on it had blocked.
    for (const Footprint& f : floors)
        each(f, 0, [&](int i) { walkable[i] = 1; });
    for (const Footprint& f : obstacles)
        each(f, radius, [&](int i) { walkable[i] = 0; });
}

int WalkGrid::CellX(float x) const {
    // Rounds down rather than toward zero: a point 0.1 left of the origin gives -0.4 and so cell
    // -1, outside the grid, where a bare cast would give cell 0.
    return static_cast<int>(std::floor((x - origin.x) / kCell));
}

int WalkGrid::CellZ(float z) const {
    // The y of `origin` holds a world z.
    return static_cast<int>(std::floor((z - origin.y) / kCell));
}

Vec2 WalkGrid::Centre(int x, int z) const {
    return origin + (Vec2(x, z) + 0.5f) * kCell;
}

bool WalkGrid::Walkable(Vec2 xz) const {
    return FreeCell(CellX(xz.x), CellZ(xz.y));
}

bool WalkGrid::StraightWay(Vec2 a, Vec2 b) const {
    const float length = glm::distance(a, b);
    // Samples lie at most half a cell apart: a length of 1 gives 8 steps and 9 points, both ends
    // included. At least one step avoids dividing by zero when the points coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (kCell * 0.5f))));
    for (int i = 0; i <= steps; ++i)
        if (!Walkable(glm::mix(a, b, static_cast<float>(i) / steps)))
            return false;
    return true;
}

std::optional<int> WalkGrid::NearestWalkable(Vec2 xz) const {
    const int cx = CellX(xz.x), cz = CellZ(xz.y);
    constexpr int kReach = 12;
    std::optional<int> best;
    float bestDistance = std::numeric_limits<float>::max();
    // Scans 25 by 25 cells, about 3 units each way. On a tie the first cell found stays.
    for (int z = cz - kReach; z <= cz + kReach; ++z)
        for (int x = cx - kReach; x <= cx + kReach; ++x)
            if (FreeCell(x, z))
                if (const float d = glm::distance(Centre(x, z), xz); d < bestDistance) {
                    bestDistance = d;
                    best = Index(x, z);
                }
    return best;
}

std::vector<Vec2> WalkGrid::Path(Vec2 from, Vec2 to, Vec2* reached) const {
    std::vector<Vec2> way;
    // A walker pressed against a wall stands in a blocked cell: it sets out from the nearest free one.
    const std::optional<int> start =
        Walkable(from) ? std::optional(Index(CellX(from.x), CellZ(from.y))) : NearestWalkable(from);
    if (!start)
        return way;
    // With -1 the search has no cell to stop at and runs through everything reachable, which the
    // fallback below needs.
    const int goal = Walkable(to) ? Index(CellX(to.x), CellZ(to.y)) : -1;

    // Shortest distances from the start over the eight neighbours.
    std::vector<float> cost(walkable.size(), std::numeric_limits<float>::max());
    std::vector<int> previous(walkable.size(), -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[*start] = 0;
    open.push({0, *start});
    constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    while (!open.empty()) {
        const auto [c, i] = open.top();
        open.pop();
        // A cell is pushed again whenever a cheaper way to it is found; the older, dearer entry is
        // dropped here.
        if (c > cost[i])
            continue;
        // Entries come out cheapest first and steps cost more than zero, so the goal's cost is
        // final once it is taken out.
        if (i == goal)
            break;
        const int x = i % width, z = i / width;
        for (const auto& s : kSteps) {
            // For a straight step the two side cells are the target and the current cell, so the
            // extra tests matter only on diagonals.
            const int nx = x + s[0], nz = z + s[1];
            // No cutting of corners past a blocked cell.
            if (!FreeCell(nx, nz) || !FreeCell(nx, z) || !FreeCell(x, nz))
                continue;
            const int n = Index(nx, nz);
            const float next = c + (s[0] && s[1] ? 1.41421356f : 1.0f);
            if (next < cost[n]) {
                cost[n] = next;
                previous[n] = i;
                open.push({next, n});
            }
        }
    }
    // The goal can be free yet cut off, its cost still at the maximum. The end is then the reached
    // cell closest to `to` in a straight line; the start has cost 0, so there is at least one
    // candidate.
    int end = goal >= 0 && cost[goal] < std::numeric_limits<float>::max() ? goal : -1;
    if (end < 0) {
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < cost.size(); ++i)
            if (cost[i] < std::numeric_limits<float>::max())
                if (const float d = glm::distance(Centre(i % width, i / width), to); d < best) {
                    best = d;
                    end = static_cast<int>(i);
                }
    }
    std::vector<Vec2> cells;
    for (int i = end; i >= 0; i = previous[i])
        cells.push_back(Centre(i % width, i / width));
    std::reverse(cells.begin(), cells.end());
    // The exact target replaces the centre of its cell; a route that falls short ends on a cell
    // centre.
    if (end == goal)
        cells.back() = to;
    if (reached)
        *reached = cells.back();

    // Pulled straight: from each point, on to the farthest one in plain sight.
    Vec2 at = from;
    size_t next = 0;
    while (next < cells.size()) {
        // When no later cell is in sight, `far` stays at `next`, so each round moves on by at
        // least one cell and the loop ends. From a blocked `from` every sight test fails at its
        // first sample, so the route begins with the free cell found for it.
        size_t far = next;
        for (size_t j = cells.size() - 1; j > next; --j)
            if (StraightWay(at, cells[j])) {
                far = j;
                break;
            }
        way.push_back(cells[far]);
        at = cells[far];
        next = far + 1;
    }
    return way;
}

}  // namespace mm
