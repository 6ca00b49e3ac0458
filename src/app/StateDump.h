// The state dump: frame count, game time, every stored key, every analytics event, every log line,
// the player's position, the live monsters (kind, position, state) and the shaking grass patches
// (path, position), as one JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace mm {

class Scene;
class Services;

nlohmann::json DumpState(const Scene& scene, const Services& services);
// Writes to a file, or to standard output for "-"; false with `error` set when it cannot.
bool WriteStateDump(const nlohmann::json& state, const std::string& path, std::string& error);

}  // namespace mm
