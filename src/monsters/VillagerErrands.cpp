#include "monsters/VillagerErrands.h"

#include <algorithm>
#include <string>

#include "flow/EmptyPlotController.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "platform/Animator.h"
#include "platform/Services.h"
#include "platform/Tween.h"

namespace mm {

namespace {
constexpr float kTurn = 0.3f;

const GameObject* Map() {
    const GameManager* manager = GameManager::instance;
    return manager ? manager->map.Get() : nullptr;
}

// The plot whose purchase put plot `plot` on sale; 0 for plot 1 and for a plot nobody opens.
int OpenerOf(const GameObject& map, int plot) {
    const GameObject* wanted = map.Child(plot);
    for (int n = 1; n < map.ChildCount(); ++n)
        for (int c = 0; c < map.Child(n)->ChildCount(); ++c)
            if (const auto* seller = map.Child(n)->Child(c)->GetBehaviour<EmptyPlotController>())
                for (const ObjectRef& area : seller->unlockAreas)
                    if (area.Get() == wanted)
                        return n;
    return 0;
}

void SetTrigger(GameObject& self, std::string_view trigger) {
    if (Animator* animator = self.GetBehaviour<Animator>())
        animator->SetTrigger(std::string(trigger));
}
}  // namespace

void VillagerErrands::Describe(TypeBuilder<VillagerErrands>& t) {
    t.Name("VillagerErrands")
        .Field("firstErrandAfter", &VillagerErrands::firstErrandAfter)
        .Field("walkSpeed", &VillagerErrands::walkSpeed)
        .Field("restFor", &VillagerErrands::restFor)
        .Field("crate", &VillagerErrands::crate)
        .Field("basket", &VillagerErrands::basket)
        .Rule("it walks", [](const VillagerErrands& v) {
            return v.walkSpeed > 0 ? std::string() : std::string("walkSpeed is not above 0");
        });
}

void VillagerErrands::OnStart() {
    Carry(true);
    StartRoutine(Errands());
}

std::vector<Vec3> VillagerErrands::RouteTo(int plot) const {
    const GameObject* map = Map();
    if (!map || plot < 0 || plot >= map->ChildCount())
        return {};
    if (plot == 0) {
        const GameObject* field = map->Child(0)->Find("Meadow/Field");
        return {field ? field->Position() : map->Child(0)->Position()};
    }
    // Back from the plot along its openers to plot 1, each plot's centre and, where it has one, its
    // bridge; then the bridge's line across the starting plot, clear of the stalls and the field.
    std::vector<Vec3> back;
    for (int n = plot; n > 0; n = OpenerOf(*map, n)) {
        const GameObject* here = map->Child(n);
        back.push_back(here->Position());
        if (const GameObject* bridge = here->Find(names::kBridge))
            back.push_back(bridge->Position());
        if (back.size() > static_cast<size_t>(map->ChildCount()) * 2)
            break;  // openers that go round in a ring: the scene's check refuses them, the walk too
    }
    const Vec3 first = back.back();
    back.push_back({first.x, 0, Object().Position().z});
    std::reverse(back.begin(), back.end());
    for (Vec3& p : back)
        p.y = Object().Position().y;
    return back;
}

Routine VillagerErrands::Errands() {
    co_await Wait{firstErrandAfter};
    GameObject& self = Object();
    const Vec3 home = self.Position();
    while (true) {
        std::vector<Vec3> out = RouteTo(NextPlot());
        if (out.empty()) {
            co_await Wait{restFor};
            continue;
        }
        // Out with the crate to the plot, back with the basket to where it first stood.
        std::vector<Vec3> back(out.rbegin() + 1, out.rend());
        back.push_back(home);
        for (const std::vector<Vec3>* leg : {&out, &back}) {
            SetTrigger(self, names::kWalk);
            for (const Vec3& to : *leg) {
                const float seconds = glm::distance(self.Position(), to) / walkSpeed;
                if (seconds <= 0)
                    continue;
                TweenLookAt(self, to, kTurn);
                TweenMove(self, to, seconds).SetEase(Ease::Linear);
                co_await Wait{seconds};
            }
            SetTrigger(self, names::kIdle);
            co_await Wait{restFor};
            Carry(leg == &back);
        }
        ++errandsDone;
    }
}

void VillagerErrands::Carry(bool out) {
    if (GameObject* o = crate.Get())
        o->SetActive(out);
    if (GameObject* o = basket.Get())
        o->SetActive(!out);
}

int VillagerErrands::NextPlot() {
    const GameObject* map = Map();
    if (!map)
        return -1;
    std::vector<int> owned{0};
    const Store& store = *Services::Get().store;
    for (int n = 1; n < map->ChildCount(); ++n)
        if (store.GetInt(keys::IndexedKey(keys::kPlot, n), 0) == 1)
            owned.push_back(n);
    // Villagers come out at different places, so they start on different plots.
    const Vec3 at = Object().Position();
    const int offset = static_cast<int>(std::abs(at.x * 10) + std::abs(at.z * 10));
    return owned[static_cast<size_t>(errandsDone + offset) % owned.size()];
}

}  // namespace mm
