/*
 * Takes a snapshot of the running game as JSON and writes it out as text. DumpState reads the
 * scene and the services, fills one local value per section and moves it into the result.
 * DumpFields walks the object tree from each root and appends to two arrays owned by DumpState, so
 * one pass finds both monsters and patches. WriteStateDump knows nothing of the game: it takes a
 * finished JSON value, so the snapshot and the writing can happen at different moments.
 */
#include "app/StateDump.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "game/SceneNames.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "player/FollowerController.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {

nlohmann::json Point(Vec3 p) {
    // Three bare numbers in braces become the array [x, y, z]; nlohmann makes an object only when
    // every element is a pair starting with a string.
    return {p.x, p.y, p.z};
}

// Where a monster is in its life: jumping out of the grass, offered, drawn into its ball, counted.
std::string MonsterState(const GameObject& monster, const CreatureController& creature) {
    // The first match wins, so a creature for which both tests hold reports "caught"; the layer is
    // asked only when neither does.
    if (creature.Caught())
        return "caught";
    if (creature.BeingCaught())
        return "capturing";
    return monster.layer == names::kMonsterLayer ? "offered" : "released";
}

// Every spawner's live monsters and shaking patches, so a script or a bot can find them.
void DumpFields(const GameObject& o, nlohmann::json& monsters, nlohmann::json& shaking) {
    // An inactive object hides its whole subtree, spawners included.
    if (!o.ActiveInHierarchy())
        return;
    if (o.GetBehaviour<MonsterSpawner>()) {
        for (const ObjectRef& c : o.Children()) {
            const GameObject* child = c.Get();
            if (!child)
                continue;
            if (const CreatureController* creature = child->GetBehaviour<CreatureController>()) {
                monsters.push_back({{"kind", creature->myIndex},
                                    {"position", Point(child->Position())},
                                    {"state", MonsterState(*child, *creature)}});
                continue;
            }
            // Patches are looked for exactly two levels below the spawner, and only under children
            // that are not creatures.
            for (const ObjectRef& p : child->Children())
                if (const GameObject* patch = p.Get())
                    if (const GrassController* grass = patch->GetBehaviour<GrassController>();
                        grass && grass->shaking)
                        shaking.push_back({{"path", patch->Path()}, {"position", Point(patch->Position())}});
        }
        // The walk ends at a spawner, so one nested under another is not visited.
        return;
    }
    for (const ObjectRef& c : o.Children())
        if (const GameObject* child = c.Get())
            DumpFields(*child, monsters, shaking);
}

}  // namespace

nlohmann::json DumpState(const Scene& scene, const Services& services) {
    nlohmann::json state;
    state["frames"] = scene.FrameCount();
    state["time"] = scene.Time();
    // A default nlohmann value is null; starting from object() or array() makes an empty section
    // print as {} or [].
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : services.store->All())
        store[key] = value;
    state["store"] = std::move(store);
    state["analytics"] = services.analytics->Events();
    nlohmann::json log = nlohmann::json::array();
    for (const auto& line : services.log.Lines())
        log.push_back(
            {{"level", line.level == Log::Level::Warning ? "warning" : "info"}, {"text", line.text}});
    state["log"] = std::move(log);
    // What was let through to the speakers (or would have been, headless), and the music that plays.
    nlohmann::json sounds = nlohmann::json::array();
    for (const SoundCue& cue : services.sound->Played())
        sounds.push_back({{"cue", cue.name}, {"frame", cue.frame}, {"pitch", cue.pitch}});
    state["sounds"] = std::move(sounds);
    const Sound& sound = *services.sound;
    // Both arms are JSON values so that they share a type; the default one prints as null when
    // music is off or no track is named.
    state["music"] =
        sound.MusicOn() && !sound.Music().empty() ? nlohmann::json(sound.Music()) : nlohmann::json();
    state["haptics"] = {{"calls", services.haptics->Calls()}, {"enabled", services.haptics->enabled}};
    if (const GameObject* player = scene.FindWithTag(names::kPlayerTag)) {
        const Vec3 p = player->Position();
        state["player"] = {p.x, p.y, p.z};
    } else {
        state["player"] = nullptr;
    }
    // The companion once it has come: where it is and whether it follows.
    state["follower"] = nullptr;
    if (const GameObject* player = scene.FindWithTag(names::kPlayerTag))
        if (const auto* character = player->GetBehaviour<MainCharacterController>())
            if (const GameObject* companion = character->follower.Get();
                companion && companion->ActiveInHierarchy()) {
                const Vec3 p = companion->Position();
                const auto* following = companion->GetBehaviour<FollowerController>();
                // A companion without a FollowerController still gives its position, with
                // `following` false.
                state["follower"] = {{"position", {p.x, p.y, p.z}},
                                     {"following", following && following->canStartFollow}};
            }
    nlohmann::json monsters = nlohmann::json::array();
    nlohmann::json shaking = nlohmann::json::array();
    for (const ObjectRef& r : scene.Roots())
        if (const GameObject* root = r.Get())
            DumpFields(*root, monsters, shaking);
    state["monsters"] = std::move(monsters);
    state["shakingGrass"] = std::move(shaking);
    return state;
}

bool WriteStateDump(const nlohmann::json& state, const std::string& path, std::string& error) {
    if (path == "-") {
        std::cout << state.dump(2) << std::endl;
        return true;
    }
    std::ofstream out(path);
    out << state.dump(2) << '\n';
    // Closing flushes what is still buffered, so the one test below covers a failed open, a failed
    // write and a failed flush.
    out.close();
    if (!out) {
        error = path + ": cannot write the state dump (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace mm
