// Small behaviour types for scene-file tests: one field of every kind the scene can set.
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/DataAsset.h"

namespace mm::test {

// Sample types for setting scene fields by name. Walker's Describe pairs names with members, adds
// enum names and a length rule, and exposes two operations; Leg describes its own members for the
// legs list. FixtureTypes gathers both behaviours into a registry to look them up in.
struct PriceList : DataAsset {
    int price = 0;
};
// Not derived from PriceList, so Walker::prices cannot point to one.
struct Palette : DataAsset {};

class Marker : public BehaviourOf<Marker> {
public:
    static void Describe(TypeBuilder<Marker>& t) { t.Name("Marker"); }
};

// Describe lists the names without values, so their order must match this one in both mood and
// moods.
enum class Mood { Calm, Cheerful, Grumpy };

// A struct element with fields of its own, references among them.
struct Leg {
    std::string name;
    ObjectRef foot;
    std::vector<int> joints;

    static void Describe(StructBuilder<Leg>& b) {
        b.Field("name", &Leg::name).Field("foot", &Leg::foot).Field("joints", &Leg::joints);
    }
};

class Walker : public BehaviourOf<Walker> {
public:
    float speed = 0;  // required
    int steps = 0;
    bool brave = false;
    std::string label;
    Vec2 size{0, 0};
    Vec3 heading{0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    Sprite icon;
    Material look;
    ObjectRef target;
    TemplateRef spawn;
    Ref<Marker> marker;
    Ref<Walker> buddy;
    const PriceList* prices = nullptr;
    OperationBinding onPress;
    std::vector<int> rows;  // exactly three
    std::vector<ObjectRef> stops;
    std::vector<Mood> moods;
    std::vector<Leg> legs;

    // Changed by Jump and Count and left out of Describe's fields, so they show which operations
    // ran.
    int jumps = 0;
    int counted = 0;

    // Required() and Length(3) apply to the field named just before them, speed and rows; keep
    // them together when reordering the chain.
    static void Describe(TypeBuilder<Walker>& t) {
        t.Name("Walker")
            .Field("speed", &Walker::speed)
            .Required()
            .Field("steps", &Walker::steps)
            .Field("brave", &Walker::brave)
            .Field("label", &Walker::label)
            .Field("size", &Walker::size)
            .Field("heading", &Walker::heading)
            .Field("tint", &Walker::tint)
            .Field("mood", &Walker::mood, {"Calm", "Cheerful", "Grumpy"})
            .Field("icon", &Walker::icon)
            .Field("look", &Walker::look)
            .Field("target", &Walker::target)
            .Field("spawn", &Walker::spawn)
            .Field("marker", &Walker::marker)
            .Field("buddy", &Walker::buddy)
            .Field("prices", &Walker::prices)
            .Field("onPress", &Walker::onPress)
            .Field("rows", &Walker::rows)
            .Length(3)
            .Field("stops", &Walker::stops)
            .Field("moods", &Walker::moods, {"Calm", "Cheerful", "Grumpy"})
            .Field("legs", &Walker::legs)
            .Operation("Jump", &Walker::Jump)
            .Operation("Count", &Walker::Count);
    }
    void Jump() { ++jumps; }
    // Adds the argument rather than 1: Count(2) and then Count(3) leave 5, which shows that the
    // value arrived.
    void Count(int n) { counted += n; }
};

// Leg is not added here; it is reached through Walker's legs field.
inline TypeRegistry FixtureTypes() {
    TypeRegistry types;
    types.Add(TypeOf<Walker>());
    types.Add(TypeOf<Marker>());
    return types;
}

}  // namespace mm::test
