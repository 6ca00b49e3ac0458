// What one scene rule of a behaviour says of it: empty when it holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Behaviour.h"

namespace mm::test {

inline std::string RuleFault(const Behaviour& b, std::string_view rule) {
    for (const SceneRule& r : b.Type().rules)
        if (r.name == rule)
            return r.check(b);
    ADD_FAILURE() << b.Type().name << " has no rule \"" << rule << "\"";
    return {};
}

}  // namespace mm::test
