// Loading and checking a scene file of the game's size: a map of plots, each with grass rows,
// decoration and a spawner, 14 monster variants of one template, a few thousand objects in all.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Options.h"
#include "content/DataAssetLoader.h"
#include "content/SceneContract.h"
#include "content/SceneLoader.h"
#include "game/GameTypes.h"
#include "platform/Behaviour.h"
#include "platform/PlatformTypes.h"
#include "platform/Services.h"

namespace mm {
namespace {

// The names given in Describe are the keys GameSizedScene writes into its JSON, so a type or field
// renamed here must be renamed there too. The three fields give the loader a plain number, a
// material looked up by name and a path to another object.
class Patch : public BehaviourOf<Patch> {
public:
    float shake = 0;
    Material look;
    ObjectRef spawner;
    static void Describe(TypeBuilder<Patch>& t) {
        t.Name("Patch")
            .Field("shake", &Patch::shake)
            .Field("look", &Patch::look)
            .Field("spawner", &Patch::spawner);
    }
};

// Its children are addressed by index, so the order in which GameSizedScene writes them matters:
// Area is child 0 and the two grass rows are children 1 and 2.
class Spawner : public BehaviourOf<Spawner> {
public:
    float spawnRate = 0;
    std::vector<TemplateRef> creatureTemplates;
    static void Describe(TypeBuilder<Spawner>& t) {
        t.Name("Spawner")
            .Field("spawnRate", &Spawner::spawnRate)
            .Field("creatureTemplates", &Spawner::creatureTemplates)
            .Rule("rows 1 and 2 have at least five children", [](const Spawner& s) {
                const GameObject& o = s.Object();
                // A missing row counts as short, and the null test must come first because the
                // child is dereferenced right after it.
                for (int row : {1, 2})
                    if (!o.Child(row) || o.Child(row)->ChildCount() < 5)
                        return std::string("short row");
                return std::string();
            });
    }
};

// The base template sets no level and so leaves it at 1, while the variants override both numbers.
// The endPoint path starts at the creature's own object and goes down through Body to End.
class Creature : public BehaviourOf<Creature> {
public:
    int myIndex = 0;
    int level = 1;
    ObjectRef endPoint;
    static void Describe(TypeBuilder<Creature>& t) {
        t.Name("Creature")
            .Field("myIndex", &Creature::myIndex)
            .Field("level", &Creature::level)
            .Field("endPoint", &Creature::endPoint);
    }
};

std::string Vec(double x, double y, double z) {
    std::string v = "[";
    v += std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
    return v;
}

// Builds the JSON by appending text, so each loop writes the comma before every element but its
// first, and the closing brackets must match what earlier lines opened.
std::string GameSizedScene(int plots, int patchesPerRow, int decorations) {
    std::string s = R"({"layers": {"Default": 0, "Monster": 6, "Floor": 7, "Player": 8},
      "ignoreCollisions": [["Monster", "Monster"]], "tags": ["Floor", "Monster"],
      "materials": {"Grass": "#7cc653", "Stone": "#999999"}, "templates": [
      {"name": "Monster", "tag": "Monster", "layer": "Monster",
       "behaviours": [{"type": "Creature", "fields": {"myIndex": 0, "endPoint": "./Body/End"}}],
       "children": [{"name": "Body", "children": [{"name": "End", "position": [0, 1, 0]}]}, {"name": "Ring"}]})";
    // With the base template this makes 14 kinds. Variants 1 to 3 get level 1 and 4 to 13 get
    // level 2, each as an override on the template's root.
    for (int k = 1; k < 14; ++k)
        s += R"(, {"name": "Monster )" + std::to_string(k) +
             R"(", "template": "Monster", "overrides": [{"path": ".", "behaviours": [{"type": "Creature",
             "fields": {"myIndex": )" +
             std::to_string(k) + R"(, "level": )" + (k < 4 ? "1" : "2") + "}}]}]}";
    s += R"(], "objects": [{"name": "Map", "children": [)";
    for (int p = 0; p < plots; ++p) {
        const std::string plot = "Plot " + std::to_string(p);
        if (p)
            s += ",";
        // Plots stand four to a row, 12 units apart. The integer division picks the row: plot 5
        // gets x = 5 % 4 * 12 = 12 and z = 5 / 4 * 12 = 12.
        s += R"({"name": ")" + plot + R"(", "tag": "Floor", "layer": "Floor", "position": )" +
             Vec(p % 4 * 12, 0, p / 4 * 12) +
             R"(, "children": [{"name": "Spawner", "behaviours": [{"type": "Spawner",
             "fields": {"spawnRate": 4.5, "creatureTemplates": ["Monster", "Monster 1", "Monster 5"]}}], "children": [
             {"name": "Area"})";
        // Counting from 1 makes the row's number equal its child index, since Area is already
        // child 0. Below five patches per row, Spawner's rule reports a short row.
        for (int row = 1; row <= 2; ++row) {
            s += R"(, {"name": "Row )" + std::to_string(row) + R"(", "children": [)";
            for (int g = 0; g < patchesPerRow; ++g)
                s += std::string(g ? "," : "") + R"({"name": "Grass )" + std::to_string(g) +
                     R"(", "position": )" + Vec(g, 0, row) +
                     R"(, "rotation": [0, 30, 0], "behaviours": [{"type": "Patch", "fields":
                     {"shake": 0.5, "look": "Grass", "spawner": "../.."}}]})";
            s += "]}";
        }
        // Corner comes after the rows so that it doesn't shift their indices.
        s += R"(, {"name": "Corner"}]}, {"name": "Decoration", "children": [)";
        for (int d = 0; d < decorations; ++d)
            s += std::string(d ? "," : "") + R"({"name": "Rock )" + std::to_string(d) + R"(", "position": )" +
                 Vec(d * 0.5, 0, -d * 0.25) + R"(, "scale": [0.5, 0.5, 0.5]})";
        s += R"(]}, {"name": "Bridge", "active": false}, {"name": "Unlock"}]})";
    }
    // Closes Map's children and Map, then the object list and the whole document.
    s += "]}]}";
    return s;
}

// Each plot holds 249 objects: itself, Spawner, Area, 2 rows, 120 patches, Corner, Decoration, 120
// rocks, Bridge and Unlock. Twelve plots and Map make 2989.
void BM_LoadGameSizedScene(benchmark::State& state) {
    // 12 plots with 2 rows of 60 patches and 120 rocks: about 3000 objects.
    const std::string text = GameSizedScene(12, 60, 120);
    TypeRegistry types;
    types.Add(TypeOf<Patch>());
    types.Add(TypeOf<Spawner>());
    types.Add(TypeOf<Creature>());
    Services services(1);
    // Kept outside the loop so that the last scene loaded can still be counted afterwards.
    std::unique_ptr<Scene> scene;
    for (auto _ : state) {
        state.PauseTiming();  // tearing the last scene down is not loading this one
        scene = std::make_unique<Scene>();
        state.ResumeTiming();
        SceneLoader loader(*scene, types, {});
        std::string error;
        // The contract is checked only on a scene that loaded, and its cost is part of the
        // measured time.
        if (!loader.LoadText(text, "bench.json", error) || !CheckSceneContract(*scene, error)) {
            // SkipWithError doesn't leave a range-based loop by itself, hence the break.
            state.SkipWithError(error.c_str());
            break;
        }
    }
    const size_t objects = scene ? scene->ObjectCount() : 0;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["kB"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_LoadGameSizedScene)->Unit(benchmark::kMillisecond);

// The JSON parse alone, to tell its share of the load.
void BM_ParseGameSizedScene(benchmark::State& state) {
    // The same arguments as in BM_LoadGameSizedScene, so the two times can be compared directly.
    const std::string text = GameSizedScene(12, 60, 120);
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseJson(text, "bench.json", error));
}
BENCHMARK(BM_ParseGameSizedScene)->Unit(benchmark::kMillisecond);

// The game's own scene and data files, read from disk, built and checked as at start-up.
void BM_LoadShippedScene(benchmark::State& state) {
    // The registry is filled once, outside the timing, with the platform's and the game's own
    // types instead of the three above.
    TypeRegistry types;
    RegisterPlatformTypes(types);
    RegisterGameTypes(types);
    Services services(1);
    std::unique_ptr<Scene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene = std::make_unique<Scene>();
        state.ResumeTiming();
        // Read anew in every iteration, so its loading is timed too. It is declared before the
        // loader, which is handed its address.
        GameMegaDatabase database;
        std::string error;
        bool built = LoadGameMegaDatabase(DefaultDataPath(), database, error);
        SceneLoader loader(*scene, types, {{"GameMegaDatabase", &database}});
        // The && chain stops at the first failure, so a later step can't overwrite that step's
        // error message.
        built = built && loader.LoadFile(DefaultScenePath(), error) && CheckSceneContract(*scene, error);
        if (!built) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["objects"] = static_cast<double>(scene ? scene->ObjectCount() : 0);
}
BENCHMARK(BM_LoadShippedScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mm
