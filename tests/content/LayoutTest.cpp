// The layout table names what exists: each anchor a behaviour class the scene may carry, each of
// its fields one that holds objects or templates, each required behaviour a class by that name. A
// misspelt name would otherwise make its anchor check nothing.
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/SceneLayout.h"
#include "platform/PlatformTypes.h"

namespace mm::test {
namespace {

TEST(Layout, EveryAnchorNamesARealCarrierFieldAndBehaviour) {
    TypeRegistry& registry = TypeRegistry::instance();
    RegisterPlatformTypes(registry);
    RegisterGameTypes(registry);
    for (const layout::Anchor& a : layout::kAnchors) {
        const BehaviourType* carrier = registry.Find(a.carrier);
        ASSERT_NE(carrier, nullptr) << a.name << ": " << a.carrier;
        for (std::string_view field : a.fields) {
            if (field.empty())
                continue;
            const FieldInfo* f = carrier->FindField(field);
            ASSERT_NE(f, nullptr) << a.name << ": " << a.carrier << "." << field;
            EXPECT_TRUE(f->kind == FieldKind::Object || f->kind == FieldKind::Template)
                << a.name << ": " << a.carrier << "." << field << " holds neither objects nor templates";
        }
        EXPECT_FALSE(a.children.empty()) << a.name;
        for (const layout::Child& c : a.children)
            for (std::string_view type : c.behaviours)
                EXPECT_TRUE(type.empty() || registry.Find(type)) << a.name << ": " << c.role << ": " << type;
    }
}

}  // namespace
}  // namespace mm::test
