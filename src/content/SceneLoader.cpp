// [SECTION] sections
// [SECTION] objects
// [SECTION] fields
// [SECTION] references
#include "content/SceneLoader.h"

#include <algorithm>

#include "platform/Behaviour.h"

namespace mm {

namespace {

// As an index into `pending` this lies past any real entry; SetFields takes it to mean that
// nothing queued is to be dropped.
constexpr size_t kNoDrop = SIZE_MAX;

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

template <class Names>
std::string JoinNames(const Names& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty())
            out += ", ";
        out += n;
    }
    // An empty list would leave a message ending in a blank, so it reads "(none)".
    return out.empty() ? "(none)" : out;
}

std::string FieldNames(const BehaviourType& t) {
    std::vector<std::string> names;
    for (const auto& f : t.fields)
        names.push_back(f.name);
    return JoinNames(names);
}

// SIZE_MAX as maxLength stands for no upper bound. Limits of 3 and 3 give "an array of 3 values",
// 2 and SIZE_MAX give "at least 2", and 1 and 4 give "1 to 4".
std::string LengthText(const FieldInfo& f) {
    if (f.minLength == f.maxLength)
        return "an array of " + std::to_string(f.minLength) + " values";
    if (f.maxLength == SIZE_MAX)
        return "an array of at least " + std::to_string(f.minLength) + " values";
    return "an array of " + std::to_string(f.minLength) + " to " + std::to_string(f.maxLength) + " values";
}

// Object names are path segments, so they cannot hold the separator.
const std::string& ReadObjectName(const Json& v, const std::string& where) {
    const std::string& name = ReadName(v, where);
    if (name.find('/') != std::string::npos)
        Expected(v, where, "a name without \"/\"");
    return name;
}

// Types are compared by address, so the registry has to hand out the very BehaviourType that a
// behaviour's Type() returns. When an object carries several of one type, the first in its list is
// taken.
Behaviour* FindOfType(const GameObject& o, const BehaviourType& type) {
    for (const auto& b : o.Behaviours())
        if (&b->Type() == &type)
            return b.get();
    return nullptr;
}

}  // namespace

SceneLoader::SceneLoader(Scene& s, const TypeRegistry& t, Assets a)
    : scene(s), types(t), assets(std::move(a)) {}

bool SceneLoader::LoadFile(const std::string& path, std::string& error) {
    const std::optional<std::string> text = ReadTextFile(path, error);
    return text && LoadText(*text, path, error);
}

bool SceneLoader::LoadText(std::string_view text, std::string_view fileName, std::string& error) {
    // The template entries point into this document, so it has to stay alive until Build returns.
    std::optional<Json> root = ParseJson(text, fileName, error);
    if (!root)
        return false;
    try {
        // Build writes straight into the scene. A fault midway ends the load but does not undo the
        // layers, templates and objects made before it, so after a false the scene is only partly
        // built.
        Build(*root);
    } catch (const LoadError& e) {
        error = FormatLoadError(fileName, e);
        return false;
    }
    return true;
}

// [SECTION] sections

void SceneLoader::Build(const Json& root) {
    // The order of the sections follows who looks up whom, whatever their order in the file.
    // Collisions name layers; templates and objects name layers, tags, materials and templates,
    // and those names are looked up as the objects are built. Paths to other objects wait in
    // `pending` instead. Only "objects" must be present, though it may be an empty array.
    ExpectKeys(root, "", {"layers", "ignoreCollisions", "tags", "materials", "templates", "objects"});
    if (auto it = root.find("layers"); it != root.end())
        ReadLayers(*it, "/layers");
    if (auto it = root.find("ignoreCollisions"); it != root.end())
        ReadCollisions(*it, "/ignoreCollisions");
    if (auto it = root.find("tags"); it != root.end())
        ReadTags(*it, "/tags");
    if (auto it = root.find("materials"); it != root.end())
        ReadMaterials(*it, "/materials");
    if (auto it = root.find("templates"); it != root.end())
        ReadTemplates(*it, "/templates");
    const Json& objects = Member(root, "", "objects");
    ExpectArray(objects, "/objects");
    for (size_t i = 0; i < objects.size(); ++i)
        BuildObject(objects[i], PathTo("/objects", i), nullptr, false);
    // Runs last, so a reference may point to an object that stands later in the file.
    ResolveReferences();
}

void SceneLoader::ReadLayers(const Json& v, const std::string& where) {
    ExpectObject(v, where);
    // Tracks the numbers this file has named, not those the scene had before, so a file may rename
    // a layer the scene already knows. Two names for one number, such as 3 twice, are refused. The
    // range check comes first because `layer` indexes this array.
    std::array<bool, 32> named{};
    for (const auto& [name, number] : v.items()) {
        const std::string at = PathTo(where, name);
        const int layer = ReadInt(number, at);
        if (layer < 0 || layer > 31)
            Expected(number, at, "a layer number from 0 to 31");
        if (name.empty())
            Fail(at, "a layer needs a name");
        if (named[layer])
            Fail(at, "layer " + std::to_string(layer) + " is already named " + Quote(scene.LayerName(layer)));
        named[layer] = true;
        scene.SetLayerName(layer, name);
    }
}

void SceneLoader::ReadCollisions(const Json& v, const std::string& where) {
    ExpectArray(v, where);
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = PathTo(where, i);
        if (!v[i].is_array() || v[i].size() != 2)
            Expected(v[i], at, "a pair of layer names");
        int layers[2];
        for (size_t k = 0; k < 2; ++k) {
            const std::string name = ReadName(v[i][k], PathTo(at, k));
            // An unknown name comes back as a negative number, which must not reach
            // SetLayersCollide.
            layers[k] = scene.LayerFromName(name);
            if (layers[k] < 0)
                Fail(PathTo(at, k), "no layer named " + Quote(name) + " in /layers");
        }
        scene.SetLayersCollide(layers[0], layers[1], false);
    }
}

void SceneLoader::ReadTags(const Json& v, const std::string& where) {
    ExpectArray(v, where);
    for (size_t i = 0; i < v.size(); ++i)
        tags.push_back(ReadName(v[i], PathTo(where, i)));
}

void SceneLoader::ReadMaterials(const Json& v, const std::string& where) {
    ExpectObject(v, where);
    for (const auto& [name, colour] : v.items()) {
        const std::string at = PathTo(where, name);
        if (name.empty())
            Fail(at, "a material needs a name");
        materials[name] = Material{name, ReadColor(colour, at)};
    }
}

void SceneLoader::ReadTemplates(const Json& v, const std::string& where) {
    ExpectArray(v, where);
    // Every name first, so that templates may copy and refer to each other in any order.
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = PathTo(where, i);
        ExpectObject(v[i], at);
        const std::string nameAt = PathTo(at, "name");
        const std::string& name = ReadObjectName(Member(v[i], at, "name"), nameAt);
        // try_emplace leaves an existing entry alone, so on a duplicate `it` still holds the first
        // one, and its `where` goes into the message.
        auto [it, added] = templates.try_emplace(name, TemplateEntry{&v[i], at, {}});
        if (!added)
            Fail(nameAt, "a template named " + Quote(name) + " is already at " + it->second.where);
    }
    for (size_t i = 0; i < v.size(); ++i) {
        // The first loop has checked that the name is there and is a string, so it can be taken
        // without another check.
        TemplateEntry& t = templates.find(v[i]["name"].get_ref<const std::string&>())->second;
        // `built` is what template references receive in Resolve. A template based on another does
        // not copy the other's `built`: BuildObject reads the base's JSON again, so the order of
        // this loop does not matter.
        t.built = TemplateRef{ObjectRef(BuildObject(*t.entry, t.where, nullptr, true))};
    }
}

// [SECTION] objects

GameObject& SceneLoader::BuildObject(const Json& v, const std::string& where, GameObject* parent,
                                     bool asTemplate) {
    // Builds one object and its children. An entry with a "template" first builds that template's
    // entry in the same place, then applies its own keys on top. If A is based on B and B on C,
    // then C's entry creates the object, B's changes it and A's comes last. Behaviours and
    // children are added to those of the base; single properties replace the base's.
    ExpectKeys(v, where,
               {"name", "template", "tag", "layer", "active", "position", "rotation", "scale", "behaviours",
                "children", "overrides"});
    // References queued from here on belong to this object, its children and the template entries
    // it copies. ApplyOverrides may drop from this part of the queue, so references queued by
    // earlier objects stay out of reach.
    const size_t firstPending = pending.size();
    GameObject* o;
    if (auto base = v.find("template"); base != v.end()) {
        const std::string at = PathTo(where, "template");
        const std::string& name = ReadName(*base, at);
        auto it = templates.find(name);
        if (it == templates.end())
            Fail(at, "no template named " + Quote(name));
        // `expanding` holds the names of the templates being copied at this moment. If A is based
        // on B and B on A, building A pushes B, then A, and meets B again: that is the error. A
        // template with a copy of itself among its children is caught too, as the name stays
        // pushed while those children are built.
        if (std::find(expanding.begin(), expanding.end(), name) != expanding.end())
            Fail(at,
                 "template " + Quote(name) + " is based on itself (through " + JoinNames(expanding) + ")");
        // Each copy builds its whole chain again: a bound keeps that cheap.
        if (expanding.size() >= kMaxTemplateChain)
            Fail(at, "templates are based on each other more than " + std::to_string(kMaxTemplateChain) +
                         " deep");
        expanding.push_back(name);
        // Passing the template's own `where` makes a fault in its entry point to the template and
        // not to the copy. `parent` and `asTemplate` go through unchanged, so the base is created
        // right where the copy belongs.
        o = &BuildObject(*it->second.entry, it->second.where, parent, asTemplate);
        expanding.pop_back();
    } else {
        if (v.contains("overrides"))
            Fail(PathTo(where, "overrides"), "overrides need a \"template\" to change");
        const std::string& name = ReadObjectName(Member(v, where, "name"), PathTo(where, "name"));
        // Only the root of a template is made with CreateTemplate; its children are created under
        // it like other objects.
        o = asTemplate && !parent ? &scene.CreateTemplate(name) : &scene.CreateObject(name, parent);
    }
    ApplyProperties(v, where, *o);
    if (auto it = v.find("behaviours"); it != v.end())
        AddBehaviours(*it, PathTo(where, "behaviours"), *o);
    if (auto it = v.find("children"); it != v.end()) {
        const std::string at = PathTo(where, "children");
        ExpectArray(*it, at);
        // Counts the non-empty "children" lists open at once. One open list means two levels of
        // objects, so reaching kMaxNesting means one level too many. The bound on JSON depth is
        // not enough for this, since a child that copies a template adds that template's levels
        // without deeper brackets. Empty lists add no level and are not counted.
        if (!it->empty() && ++nesting >= kMaxNesting)
            Fail(at, "objects are nested more than " + std::to_string(kMaxNesting) + " deep");
        for (size_t i = 0; i < it->size(); ++i)
            BuildObject((*it)[i], PathTo(at, i), o, asTemplate);
        if (!it->empty())
            --nesting;
    }
    // Comes after the children, so an override can also reach a child that this entry has just
    // added.
    if (auto it = v.find("overrides"); it != v.end())
        ApplyOverrides(*it, PathTo(where, "overrides"), *o, firstPending);
    return *o;
}

void SceneLoader::ApplyProperties(const Json& v, const std::string& where, GameObject& o) {
    // Each key is optional, and a missing one leaves the object as it is. That is what lets a copy
    // keep its template's values and an override change just one. Siblings may end up with the
    // same name; FindObject refuses that only when a path goes through it.
    if (auto it = v.find("name"); it != v.end())
        o.name = ReadObjectName(*it, PathTo(where, "name"));
    if (auto it = v.find("tag"); it != v.end()) {
        const std::string at = PathTo(where, "tag");
        const std::string& tag = ReadName(*it, at);
        // "Untagged" is accepted without being listed in /tags.
        if (tag != "Untagged" && std::find(tags.begin(), tags.end(), tag) == tags.end())
            Fail(at, "tag " + Quote(tag) + " is not declared in /tags");
        o.tag = tag;
    }
    if (auto it = v.find("layer"); it != v.end()) {
        const std::string at = PathTo(where, "layer");
        const std::string& name = ReadName(*it, at);
        const int layer = scene.LayerFromName(name);
        if (layer < 0)
            Fail(at, "no layer named " + Quote(name) + " in /layers");
        o.layer = layer;
    }
    if (auto it = v.find("active"); it != v.end())
        o.SetActive(ReadBool(*it, PathTo(where, "active")));
    if (auto it = v.find("position"); it != v.end())
        o.localPosition = ReadVec3(*it, PathTo(where, "position"));
    // The file gives three Euler angles, stored as a quaternion.
    if (auto it = v.find("rotation"); it != v.end())
        o.localRotation = QuatFromEuler(ReadVec3(*it, PathTo(where, "rotation")));
    if (auto it = v.find("scale"); it != v.end())
        o.localScale = ReadVec3(*it, PathTo(where, "scale"));
}

void SceneLoader::AddBehaviours(const Json& v, const std::string& where, GameObject& o) {
    ExpectArray(v, where);
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = PathTo(where, i);
        ExpectKeys(v[i], at, {"type", "enabled", "fields"});
        const std::string typeAt = PathTo(at, "type");
        const std::string& typeName = ReadName(Member(v[i], at, "type"), typeAt);
        const BehaviourType* type = types.Find(typeName);
        if (!type)
            Fail(typeAt, "unknown behaviour type " + Quote(typeName));
        // The behaviour is attached before its fields are set, because a queued reference records
        // the object that carries it through b.Object().
        Behaviour& b = o.Attach(type->create());
        if (auto it = v[i].find("enabled"); it != v[i].end())
            b.SetEnabled(ReadBool(*it, PathTo(at, "enabled")));
        const auto fields = v[i].find("fields");
        // The behaviour is new, so no reference of its own can be waiting in the queue yet.
        if (fields != v[i].end())
            SetFields(b, *fields, PathTo(at, "fields"), kNoDrop);
        // Checked after SetFields, which has made sure that `fields` is an object and has reported
        // unknown keys. With no "fields" at all, the message points to the behaviour's entry.
        // Overrides skip this check, since the entry they change has already passed it.
        for (const FieldInfo& f : type->fields)
            if (f.required && (fields == v[i].end() || !fields->contains(f.name)))
                Fail(fields == v[i].end() ? at : PathTo(at, "fields"),
                     "missing required field " + Quote(f.name) + " of " + type->name);
    }
}

// Changes objects and behaviours that the copy already has; it attaches nothing. The entries are
// applied in order, and paths are looked up by the names of that moment: once an entry renames a
// child, later entries must use the new name.
void SceneLoader::ApplyOverrides(const Json& v, const std::string& where, GameObject& root,
                                 size_t firstPending) {
    ExpectArray(v, where);
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = PathTo(where, i);
        ExpectKeys(v[i], at,
                   {"path", "name", "tag", "layer", "active", "position", "rotation", "scale", "behaviours"});
        const std::string pathAt = PathTo(at, "path");
        const std::string& path = ReadName(Member(v[i], at, "path"), pathAt);
        // A plain path is made relative to the copy: "Body/Hat" becomes "./Body/Hat", while "." is
        // the copy's root itself. Without the prefix FindObject would start from the scene's
        // roots.
        GameObject& target = FindObject(root, path.starts_with(".") ? path : "./" + path, pathAt);
        // A path with ".." can climb out of the copy, where a change would hit an object built by
        // another entry.
        if (&target != &root && !target.IsChildOf(root))
            Fail(pathAt, "an override reaches only into its own copy");
        ApplyProperties(v[i], at, target);
        const auto behaviours = v[i].find("behaviours");
        if (behaviours == v[i].end())
            continue;
        const std::string listAt = PathTo(at, "behaviours");
        ExpectArray(*behaviours, listAt);
        for (size_t k = 0; k < behaviours->size(); ++k) {
            const Json& e = (*behaviours)[k];
            const std::string eAt = PathTo(listAt, k);
            ExpectKeys(e, eAt, {"type", "enabled", "fields"});
            const std::string typeAt = PathTo(eAt, "type");
            const std::string& typeName = ReadName(Member(e, eAt, "type"), typeAt);
            const BehaviourType* type = types.Find(typeName);
            if (!type)
                Fail(typeAt, "unknown behaviour type " + Quote(typeName));
            Behaviour* b = FindOfType(target, *type);
            if (!b)
                Fail(typeAt, Quote(target.Path()) + " has no " + typeName + " to override");
            if (auto it = e.find("enabled"); it != e.end())
                b->SetEnabled(ReadBool(*it, PathTo(eAt, "enabled")));
            // Passes the start of this copy's part of the queue, so that a reference from the
            // template gives way to the override's and does not overwrite it when the queue is
            // resolved.
            if (auto it = e.find("fields"); it != e.end())
                SetFields(*b, *it, PathTo(eAt, "fields"), firstPending);
        }
    }
}

// [SECTION] fields

void SceneLoader::SetFields(Behaviour& b, const Json& fields, const std::string& where,
                            size_t dropPendingFrom) {
    ExpectObject(fields, where);
    const BehaviourType& type = b.Type();
    for (const auto& [key, value] : fields.items()) {
        const std::string at = PathTo(where, key);
        const FieldInfo* f = type.FindField(key);
        if (!f)
            Fail(at, "unknown field " + Quote(key) + " of " + type.name + "; it has: " + FieldNames(type));
        // An override replaces what the copied template set, references included.
        if (dropPendingFrom != kNoDrop)
            pending.erase(
                std::remove_if(
                    pending.begin() + static_cast<ptrdiff_t>(dropPendingFrom), pending.end(),
                    [&](const PendingReference& r) { return r.behaviour == &b && r.topField == f; }),
                pending.end());
        // A reference may sit in a list element or in a struct's member, where the FieldInfo at
        // hand is no longer the one looked up here. The queue records this outer field as
        // topField, and the erase above matches on it.
        settingField = f;
        SetMember(b, *f, f->address(b), value, at);
    }
}

void SceneLoader::SetMember(Behaviour& b, const FieldInfo& f, void* member, const Json& value,
                            const std::string& at) {
    if (!f.isArray) {
        SetValue(b, f, member, value, at);
        return;
    }
    if (!value.is_array())
        Expected(value, at, LengthText(f));
    if (value.size() < f.minLength || value.size() > f.maxLength)
        Fail(at, "expected " + LengthText(f) + ", got " + std::to_string(value.size()));
    // The list gets its full size before any element is set, because queued references keep the
    // address of their element until ResolveReferences. Growing it one by one could move elements
    // already queued. For the same reason, references queued for a list must be dropped before an
    // override resizes it.
    f.resize(member, value.size());
    for (size_t i = 0; i < value.size(); ++i)
        SetValue(b, f, f.element(member, i), value[i], PathTo(at, i));
}

void SceneLoader::SetValue(Behaviour& b, const FieldInfo& f, void* value, const Json& v,
                           const std::string& where) {
    // `value` is untyped, and f.kind alone decides the cast, so each case must match the member's
    // real type. Plain values are written and return at once; the four kinds of reference break
    // out to the code below the switch.
    switch (f.kind) {
        case FieldKind::Int:
            *static_cast<int*>(value) = ReadInt(v, where);
            return;
        case FieldKind::Float:
            *static_cast<float*>(value) = ReadFloat(v, where);
            return;
        case FieldKind::Bool:
            *static_cast<bool*>(value) = ReadBool(v, where);
            return;
        case FieldKind::String:
            *static_cast<std::string*>(value) = ReadString(v, where);
            return;
        case FieldKind::Vec2:
            *static_cast<Vec2*>(value) = ReadVec2(v, where);
            return;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(value) = ReadVec3(v, where);
            return;
        case FieldKind::Color:
            *static_cast<Color*>(value) = ReadColor(v, where);
            return;
        case FieldKind::Sprite:
            static_cast<Sprite*>(value)->name = ReadName(v, where);
            return;
        case FieldKind::Material: {
            const std::string& name = ReadName(v, where);
            auto it = materials.find(name);
            // Materials are copied by value from those read out of /materials, which Build reads
            // before any field is set.
            if (it == materials.end())
                Fail(where, "no material named " + Quote(name) + " in /materials");
            *static_cast<Material*>(value) = it->second;
            return;
        }
        case FieldKind::Enum: {
            if (v.is_string()) {
                // The value is the name's position in enumNames, so the second name gives 1. That
                // order must match what setEnum expects.
                auto it = std::find(f.enumNames.begin(), f.enumNames.end(), v.get_ref<const std::string&>());
                if (it != f.enumNames.end()) {
                    f.setEnum(value, static_cast<int>(it - f.enumNames.begin()));
                    return;
                }
            }
            // Reached by a value that is no string as well as by an unknown name. Expected throws,
            // so control does not run on into the next case.
            Expected(v, where, "one of: " + JoinNames(f.enumNames));
        }
        case FieldKind::Asset: {
            const std::string& name = ReadName(v, where);
            auto it = assets.find(name);
            if (it == assets.end())
                Fail(where, "no data asset named " + Quote(name));
            // bindAsset checks the type and answers false when the asset found by name is of
            // another one.
            if (!f.bindAsset(value, *it->second))
                Fail(where,
                     "data asset " + Quote(name) + " is not of the type that " + Quote(f.name) + " takes");
            return;
        }
        case FieldKind::Struct: {
            ExpectObject(v, where);
            for (const auto& [key, memberValue] : v.items()) {
                // Named, not captured: the web build's compiler cannot capture a structured binding.
                auto m = std::find_if(
                    f.members.begin(), f.members.end(),
                    [&wanted = key](const FieldInfo& candidate) { return candidate.name == wanted; });
                if (m == f.members.end()) {
                    std::vector<std::string> names;
                    for (const auto& candidate : f.members)
                        names.push_back(candidate.name);
                    Fail(PathTo(where, key),
                         "unknown field " + Quote(key) + "; expected one of: " + JoinNames(names));
                }
                // Goes through SetMember, so a struct may hold lists and further structs. Members
                // the file leaves out are not touched.
                SetMember(b, *m, m->member(value), memberValue, PathTo(where, key));
            }
            return;
        }
        case FieldKind::Object:
        case FieldKind::Template:
        case FieldKind::Behaviour:
        case FieldKind::Call:
            break;
    }
    // References: checked once every object exists.
    if (v.is_null()) {
        // An explicit null clears the field at once and queues nothing, so an override can take
        // away a reference that its template set. A required field refuses null, since for
        // AddBehaviours it is enough that the key is there.
        if (f.required)
            Expected(v, where, f.kind == FieldKind::Call ? "an operation" : "a reference");
        if (f.kind == FieldKind::Object)
            *static_cast<ObjectRef*>(value) = ObjectRef();
        if (f.kind == FieldKind::Template)
            *static_cast<TemplateRef*>(value) = TemplateRef{};
        if (f.kind == FieldKind::Behaviour)
            f.bind(value, nullptr);
        if (f.kind == FieldKind::Call)
            *static_cast<OperationBinding*>(value) = OperationBinding{};
        return;
    }
    if (f.kind != FieldKind::Call) {
        // For an object or a behaviour the text is a path, for a template it is a name. The path
        // is kept with the object carrying the behaviour, and each copy of a template queues its
        // own entry, so "./Body" in two copies leads to each copy's own Body.
        pending.push_back({&b, &f, settingField, value, ObjectRef(b.Object()), ReadName(v, where), where});
        return;
    }
    // A call names its target's type and operation, which can be checked now, as they do not
    // depend on any object. Only the object's path has to wait.
    ExpectKeys(v, where, {"object", "behaviour", "operation", "argument"});
    const std::string typeAt = PathTo(where, "behaviour");
    const std::string& typeName = ReadName(Member(v, where, "behaviour"), typeAt);
    const BehaviourType* type = types.Find(typeName);
    if (!type)
        Fail(typeAt, "unknown behaviour type " + Quote(typeName));
    const std::string opAt = PathTo(where, "operation");
    const std::string& opName = ReadName(Member(v, where, "operation"), opAt);
    const Operation* op = type->FindOperation(opName);
    if (!op) {
        std::vector<std::string> names;
        for (const auto& o : type->operations)
            names.push_back(o.name);
        Fail(opAt, "the call on " + Quote(b.Object().Path()) + " names an operation that " + typeName +
                       " does not offer: " + Quote(opName) + "; it has: " + JoinNames(names));
    }
    // The binding is written with an empty object and argument 0; Resolve fills in the object
    // later and relies on the type stored here. An operation that takes a number is thus called
    // with 0 when the file gives none.
    auto* call = static_cast<OperationBinding*>(value);
    *call = OperationBinding{ObjectRef(), type, op, 0};
    if (auto it = v.find("argument"); it != v.end()) {
        const std::string argAt = PathTo(where, "argument");
        // Refused, because the operation would have no use for the number.
        if (!op->takesInt)
            Fail(argAt, opName + " takes no argument");
        call->argument = ReadInt(*it, argAt);
    }
    const std::string objectAt = PathTo(where, "object");
    // Here `where` is the pointer of the "object" member, so a bad path is reported there and not
    // at the whole call.
    pending.push_back({&b, &f, settingField, value, ObjectRef(b.Object()),
                       ReadName(Member(v, where, "object"), objectAt), objectAt});
}

// [SECTION] references

void SceneLoader::ResolveReferences() {
    // Resolving adds nothing to the queue, so a plain loop is enough. The clear keeps a later load
    // from resolving these entries again.
    for (const PendingReference& r : pending)
        Resolve(r);
    pending.clear();
}

void SceneLoader::Resolve(const PendingReference& r) {
    switch (r.field->kind) {
        // Templates are found by name and not by path. By now the loop in ReadTemplates has set
        // `built` for each of them.
        case FieldKind::Template: {
            auto it = templates.find(r.text);
            if (it == templates.end())
                Fail(r.where, "no template named " + Quote(r.text));
            *static_cast<TemplateRef*>(r.value) = it->second.built;
            return;
        }
        case FieldKind::Object:
            *static_cast<ObjectRef*>(r.value) = ObjectRef(FindObject(*r.from.Get(), r.text, r.where));
            return;
        case FieldKind::Behaviour: {
            GameObject& o = FindObject(*r.from.Get(), r.text, r.where);
            // The object must carry the type the field points to. Checking before bind lets a
            // wrong target fail with its place in the file.
            if (!r.field->find(o))
                Fail(r.where, Quote(o.Path()) + " has no " + r.field->target().name);
            r.field->bind(r.value, &o);
            return;
        }
        case FieldKind::Call: {
            auto* call = static_cast<OperationBinding*>(r.value);
            GameObject& o = FindObject(*r.from.Get(), r.text, r.where);
            // The object exists, but it must also carry the type on which SetValue found the
            // operation. A call is completed only after that check.
            if (!FindOfType(o, *call->type))
                Fail(r.where, Quote(o.Path()) + " has no " + call->type->name);
            call->object = ObjectRef(o);
            return;
        }
        // SetValue queues just the four kinds above, so the others do not get here.
        default:
            return;
    }
}

// Follows a path of names separated by "/". A first part of "." or ".." starts it at `from`; any
// other starts at the scene's roots. From Farm/Plot/Sign, "../Crop" climbs to Plot and then takes
// its child Crop, while "Farm/Plot/Crop" finds the same object from the root. A template's field
// can therefore reach its own parts only by a relative path.
GameObject& SceneLoader::FindObject(const GameObject& from, const std::string& path,
                                    const std::string& where) const {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        // At the last part `slash` is npos, and substr cuts the huge count to what is left. The
        // parts are views into `path`, which outlives them here.
        parts.push_back(std::string_view(path).substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    const bool relative = parts[0] == "." || parts[0] == "..";
    const GameObject* at = relative ? &from : nullptr;
    for (const std::string_view part : parts) {
        // In a relative path "." and ".." work at any position. In one that starts from the roots
        // they are looked up like any other name.
        if (relative && part == ".")
            continue;
        if (relative && part == "..") {
            at = at->Parent();
            if (!at)
                Fail(where, Quote(path) + " climbs above the root of " + Quote(from.Path()));
            continue;
        }
        // A null `at` means no step has been taken yet, so the first name is looked for among the
        // roots.
        const std::vector<ObjectRef>& candidates = at ? at->Children() : scene.Roots();
        const GameObject* next = nullptr;
        int matches = 0;
        // The loop does not stop at the first match: it counts them all, so that a path with two
        // possible targets is refused instead of picking one by order.
        for (const ObjectRef& c : candidates)
            if (const GameObject* o = c.Get(); o && o->name == part) {
                next = next ? next : o;
                ++matches;
            }
        const std::string place = at ? Quote(at->Path()) : std::string("the scene");
        if (matches == 0)
            Fail(where, "no object at " + Quote(path) + ": " + place + " has no child named " + Quote(part));
        if (matches > 1)
            Fail(where, Quote(path) + " is ambiguous: " + place + " has " + std::to_string(matches) +
                            " children named " + Quote(part));
        at = next;
    }
    // `at` is not null here: a path has at least one part, a relative one starts at `from`, and a
    // failed step throws. The walk itself changes nothing, but callers need an object they can
    // change, hence the cast.
    return *const_cast<GameObject*>(at);
}

}  // namespace mm
