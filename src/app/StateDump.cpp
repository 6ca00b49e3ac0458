#include "app/StateDump.h"

#include <fstream>
#include <iostream>

#include "flow/SceneNames.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

nlohmann::json DumpState(const Scene& scene, const Services& services) {
    nlohmann::json state;
    state["frames"] = scene.FrameCount();
    state["time"] = scene.Time();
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
    if (const GameObject* player = scene.FindWithTag(names::kPlayerTag)) {
        const Vec3 p = player->Position();
        state["player"] = {p.x, p.y, p.z};
    } else {
        state["player"] = nullptr;
    }
    return state;
}

bool WriteStateDump(const nlohmann::json& state, const std::string& path, std::string& error) {
    if (path == "-") {
        std::cout << state.dump(2) << std::endl;
        return true;
    }
    std::ofstream out(path);
    out << state.dump(2) << '\n';
    if (!out) {
        error = path + ": cannot write the state dump";
        return false;
    }
    return true;
}

}  // namespace mm
