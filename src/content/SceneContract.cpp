/*
 * Walks a finished scene and stops at the first fault, with `error` set. The first walk covers the
 * root objects and their children, and looks for a second carrier of a type marked single. The
 * second covers roots and templates and checks, behaviour by behaviour, the layout table and then
 * the type's own rules. Both go depth first, skip empty references and make no exception for
 * inactive objects.
 */
#include "content/SceneContract.h"

#include <map>
#include <type_traits>
#include <vector>

#include "game/SceneLayout.h"
#include "platform/Behaviour.h"

namespace mm {

namespace {

// A class with a single live object is on one object in play at the most.
bool CheckSingles(const GameObject& o, std::map<const BehaviourType*, const GameObject*>& seen,
                  std::string& error) {
    // `seen` holds the first carrier of each single type met so far, so two of one type on the
    // same object clash as well.
    for (const auto& b : o.Behaviours()) {
        if (!b->Type().single)
            continue;
        auto [it, first] = seen.try_emplace(&b->Type(), &o);
        if (!first) {
            error = b->Type().name + " keeps its single live object in its instance, but \"" +
                    it->second->Path() + "\" and \"" + o.Path() + "\" both carry one";
            return false;
        }
    }
    for (const ObjectRef& c : o.Children())
        if (const GameObject* child = c.Get(); child && !CheckSingles(*child, seen, error))
            return false;
    return true;
}

// The objects in field `f` of `b`: one, or each of its list; an empty one as null.
std::vector<const GameObject*> ObjectsIn(const FieldInfo& f, Behaviour& b) {
    // The field's kind and isArray decide what the untyped address is cast to, so they must match
    // the member's real type. Kinds other than Object and Template give an empty list. Null
    // entries are kept, because LayoutFault reports them.
    void* member = f.Address(b);
    auto root = [&](const auto* ref) -> const GameObject* {
        if constexpr (std::is_same_v<std::decay_t<decltype(*ref)>, TemplateRef>)
            return ref->root.Get();
        else
            return ref->Get();
    };
    std::vector<const GameObject*> out;
    if (f.kind == FieldKind::Object && !f.isArray)
        out.push_back(root(static_cast<const ObjectRef*>(member)));
    else if (f.kind == FieldKind::Template && !f.isArray)
        out.push_back(root(static_cast<const TemplateRef*>(member)));
    else if (f.kind == FieldKind::Object)
        for (const ObjectRef& r : *static_cast<const std::vector<ObjectRef>*>(member))
            out.push_back(root(&r));
    else if (f.kind == FieldKind::Template)
        for (const TemplateRef& r : *static_cast<const std::vector<TemplateRef>*>(member))
            out.push_back(root(&r));
    return out;
}

// Every anchor of the layout that `b` carries, checked as the table states it.
std::string LayoutFault(Behaviour& b) {
    for (const layout::Anchor& a : layout::kAnchors) {
        if (a.carrier != b.Type().name)
            continue;
        std::vector<std::pair<std::string_view, const GameObject*>> found;
        // An empty first name makes the behaviour's own object the anchor; the loop below passes
        // over empty names.
        if (a.fields.front().empty())
            found.emplace_back("", &b.Object());
        for (std::string_view field : a.fields)
            if (const FieldInfo* f = field.empty() ? nullptr : b.Type().FindField(field))
                for (const GameObject* o : ObjectsIn(*f, b))
                    found.emplace_back(field, o);
        for (const auto& [field, o] : found) {
            if (!o) {
                if (!a.optional)
                    return "the " + std::string(a.name) + "'s layout: " + std::string(field) + " is not set";
                continue;
            }
            // A negative fromChild checks the object itself, once. Otherwise the children from
            // that index on are checked: 2 with five children takes 2, 3 and 4, and an index past
            // the last child checks none.
            const int first = a.fromChild < 0 ? 0 : a.fromChild;
            const int end = a.fromChild < 0 ? 1 : o->ChildCount();
            for (int n = first; n < end; ++n) {
                const GameObject& at = a.fromChild < 0 ? *o : *o->Child(n);
                if (!a.Applies(at))
                    continue;
                if (std::string fault = a.Check(at); !fault.empty())
                    return "the " + std::string(a.name) + "'s layout: " + fault;
            }
        }
    }
    return {};
}

bool CheckTree(const GameObject& o, std::string& error) {
    // The layout goes first, so a rule runs only after the anchors its behaviour carries have
    // held.
    for (const auto& b : o.Behaviours()) {
        if (std::string fault = LayoutFault(*b); !fault.empty()) {
            error = b->Type().name + " on \"" + o.Path() + "\"" + (o.IsTemplate() ? " (template)" : "") +
                    ": " + fault;
            return false;
        }
        for (const SceneRule& rule : b->Type().rules)
            if (std::string fault = rule.check(*b); !fault.empty()) {
                error = "rule \"" + rule.name + "\" of " + b->Type().name + " on \"" + o.Path() + "\"" +
                        (o.IsTemplate() ? " (template)" : "") + " is broken: " + fault;
                return false;
            }
    }
    for (const ObjectRef& c : o.Children())
        if (const GameObject* child = c.Get(); child && !CheckTree(*child, error))
            return false;
    return true;
}

}  // namespace

bool CheckSceneContract(const Scene& scene, std::string& error) {
    // One map serves all the roots, so that two carriers under different roots are found.
    // Templates stay out of this walk, as they are not in play.
    std::map<const BehaviourType*, const GameObject*> singles;
    for (const ObjectRef& r : scene.Roots())
        if (const GameObject* o = r.Get(); o && !CheckSingles(*o, singles, error))
            return false;
    for (const auto* list : {&scene.Roots(), &scene.Templates()})
        for (const ObjectRef& r : *list)
            if (const GameObject* o = r.Get(); o && !CheckTree(*o, error))
                return false;
    return true;
}

}  // namespace mm
