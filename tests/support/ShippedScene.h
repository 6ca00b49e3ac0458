// The shipped scene as JSON, unpacked as the game reads it, for tests that look into or break it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/Options.h"
#include "content/JsonReader.h"

namespace mm::test {

inline nlohmann::json ShippedSceneJson() {
    std::string error;
    const std::optional<std::string> text = ReadTextFile(DefaultScenePath(), error);
    EXPECT_TRUE(text) << error;
    return text ? nlohmann::json::parse(*text, nullptr, true, true) : nlohmann::json::object();
}

}  // namespace mm::test
