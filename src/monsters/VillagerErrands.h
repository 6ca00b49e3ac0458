// A villager's work once it has walked out of the barn: it carries a crate from the barn to one of
// the owned plots, comes back with a basket of what grows there, and goes again, plot after plot.
// It walks the way a player would, from plot to plot across the bridges, and touches nothing of the
// game: no coins, no monsters, no saved key.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class VillagerErrands : public BehaviourOf<VillagerErrands> {
public:
    float firstErrandAfter = 6;  // seconds after it comes out: its walk out of the door is over
    float walkSpeed = 1.6f;      // units per second
    float restFor = 2;           // seconds at each end of an errand
    ObjectRef crate;             // shown on the way out
    ObjectRef basket;            // shown on the way back

    static void Describe(TypeBuilder<VillagerErrands>& t);

    void OnStart() override;

    // The points walked from the barn's yard to plot `plot` of the map (0, the starting plot, is its
    // field), ending on that plot.
    std::vector<Vec3> RouteTo(int plot) const;

private:
    Routine Errands();
    void Carry(bool out);
    int NextPlot();
    int errandsDone = 0;
};

}  // namespace mm
