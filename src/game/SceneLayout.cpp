/*
 * Turns the anchor table into JSON text. DescribeLayout goes through kAnchors in table order and
 * hands each child to Describe, while Names drops the unused slots of the fixed-size arrays. A
 * reader of the output has to take a missing `count` as 1 and missing `fields` as the carrier's
 * own object.
 */
#include "game/SceneLayout.h"

#include <nlohmann/json.hpp>

namespace mm::layout {

namespace {

nlohmann::json Names(std::span<const std::string_view> names) {
    nlohmann::json out = nlohmann::json::array();
    for (std::string_view n : names)
        if (!n.empty())
            out.push_back(n);
    return out;
}

// Only what a child must be: defaults are left out.
nlohmann::json Describe(const Child& c) {
    nlohmann::json out{{"role", c.role}};
    // Refers into `out`, so the steps land in the result; an empty path still prints as [], the
    // anchor itself.
    nlohmann::json& path = out["path"] = nlohmann::json::array();
    for (int step : c.path.Steps())
        path.push_back(step == kEvery ? nlohmann::json("*") : nlohmann::json(step));
    if (c.count != 1)
        out["count"] = c.count;
    if (nlohmann::json behaviours = Names(c.behaviours); !behaviours.empty())
        out["behaviours"] = behaviours;
    // The first element fixes the list's type as a pair of const char* and string_view; the braced
    // ones convert to it.
    for (auto [key, value] : {std::pair{"tag", c.tag}, {"layer", c.layer}, {"name", c.name}})
        if (!value.empty())
            out[key] = value;
    if (c.children)
        out["children"] = c.children;
    if (c.collider != ColliderKind::None)
        out["collider"] = c.collider == ColliderKind::Trigger ? "trigger" : "any";
    return out;
}

}  // namespace

std::string DescribeLayout() {
    nlohmann::json anchors = nlohmann::json::array();
    for (const Anchor& a : kAnchors) {
        nlohmann::json out{{"name", a.name}, {"carrier", a.carrier}};
        if (nlohmann::json fields = Names(a.fields); !fields.empty())
            out["fields"] = fields;
        if (a.fromChild >= 0)
            out["fromChild"] = a.fromChild;
        if (a.whenChild >= 0)
            out["when"] = {{"child", a.whenChild}, {"named", a.whenNamed}, {"not", a.whenNot}};
        if (a.optional)
            out["optional"] = true;
        nlohmann::json& children = out["children"] = nlohmann::json::array();
        for (const Child& c : a.children)
            children.push_back(Describe(c));
        anchors.push_back(std::move(out));
    }
    return nlohmann::json{{"anchors", anchors}}.dump(1) + "\n";
}

}  // namespace mm::layout
