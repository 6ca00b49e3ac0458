// [SECTION] sections
// [SECTION] objects
// [SECTION] fields
// [SECTION] references
#include "content/SceneLoader.h"

#include <algorithm>

#include "platform/Behaviour.h"

namespace mm {

namespace {

// Passed as `dropPendingFrom` when SetFields fills a behaviour that was just created, so no
// earlier reference to it can be waiting. Any other value is an index into `pending`.
constexpr size_t kNoDrop = SIZE_MAX;

// The keys of each kind of entry in the file, in the order a message lists them.
constexpr std::array<std::string_view, 6> kFileKeys{"layers",    "ignoreCollisions", "tags",
                                                    "materials", "templates",        "objects"};
// Indexes into what ReadMembers returns for kFileKeys, so both lists must keep the same order:
// kTags is 2 because "tags" is the third key. A key added to one needs the same place in the
// other, and the same holds for the key lists and enums below.
enum FileKey { kLayers, kIgnoreCollisions, kTags, kMaterials, kTemplates, kObjects };
constexpr std::array<std::string_view, 11> kObjectKeys{"name",       "template", "tag",      "layer",
                                                       "active",     "position", "rotation", "scale",
                                                       "behaviours", "children", "overrides"};
enum ObjectKey {
    kName,
    kTemplate,
    kTag,
    kLayer,
    kActive,
    kPosition,
    kRotation,
    kScale,
    kBehaviours,
    kChildren,
    kOverrides
};
// An override changes an object that already exists, so it has a "path" to find it and no
// "template", "children" or nested "overrides".
constexpr std::array<std::string_view, 9> kOverrideKeys{
    "path", "name", "tag", "layer", "active", "position", "rotation", "scale", "behaviours"};
enum OverrideKey {
    kOverridePath,
    kOverrideName,
    kOverrideTag,
    kOverrideLayer,
    kOverrideActive,
    kOverridePosition,
    kOverrideRotation,
    kOverrideScale,
    kOverrideBehaviours
};
// Shared by AddBehaviours, which creates the behaviour, and ApplyOverrides, which looks up an
// existing one by the same "type" key.
constexpr std::array<std::string_view, 3> kBehaviourKeys{"type", "enabled", "fields"};
enum BehaviourKey { kType, kEnabled, kFields };
constexpr std::array<std::string_view, 4> kCallKeys{"object", "behaviour", "operation", "argument"};
enum CallKey { kCallObject, kCallBehaviour, kCallOperation, kCallArgument };

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Takes a container of strings or of string views. Two names "a" and "b" give "a, b", and an empty
// container gives "(none)" so that a message never ends in a bare colon.
template <class Names>
std::string JoinNames(const Names& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty())
            out += ", ";
        out += n;
    }
    return out.empty() ? "(none)" : out;
}

// Lists top-level fields only; SetValue builds its own list for the members of a struct.
std::string FieldNames(const BehaviourType& t) {
    std::vector<std::string> names;
    for (const auto& f : t.fields)
        names.push_back(f.name);
    return JoinNames(names);
}

// Equal bounds are tested first: 3 and 3 give "an array of 3 values", 1 and SIZE_MAX give "an
// array of at least 1 values", and 2 and 4 give "an array of 2 to 4 values".
std::string LengthText(const FieldInfo& f) {
    if (f.minLength == f.maxLength)
        return "an array of " + std::to_string(f.minLength) + " values";
    if (f.maxLength == SIZE_MAX)
        return "an array of at least " + std::to_string(f.minLength) + " values";
    return "an array of " + std::to_string(f.minLength) + " to " + std::to_string(f.maxLength) + " values";
}

// Object names are path segments, so they cannot hold the separator.
std::string_view ReadObjectName(const Json& v) {
    const std::string_view name = ReadName(v);
    if (name.find('/') != std::string_view::npos)
        Expected(v, "a name without \"/\"");
    return name;
}

// Compares the addresses of type descriptors, so only the exact type matches and the descriptor
// must be the same object the registry hands out. With several behaviours of one type the first is
// returned; with none, null.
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

// The one place where a LoadError thrown by the readers and builders below becomes a message.
// Nothing is rolled back here on failure: objects and layer names added before the error stay in
// the scene.
bool SceneLoader::LoadText(std::string_view text, std::string_view fileName, std::string& error) {
    // The document has to stay alive throughout Build, because the template entries and pending
    // references keep pointers to its values.
    const std::unique_ptr<JsonDocument> doc = ParseJson(text, fileName, error);
    if (!doc)
        return false;
    try {
        Build(doc->Root());
    } catch (const LoadError& e) {
        error = FormatLoadError(fileName, e);
        return false;
    }
    return true;
}

// [SECTION] sections

void SceneLoader::Build(const Json& root) {
    // An absent section is a null entry and is skipped; only "objects" is required. The order
    // matters: collisions look up layer names, objects look up layers, tags and materials while
    // they are built, and an object can copy a template only once its name is registered.
    const auto keys = ReadMembers(root, kFileKeys);
    if (keys[kLayers])
        ReadLayers(*keys[kLayers]);
    if (keys[kIgnoreCollisions])
        ReadCollisions(*keys[kIgnoreCollisions]);
    if (keys[kTags])
        ReadTags(*keys[kTags]);
    if (keys[kMaterials])
        ReadMaterials(*keys[kMaterials]);
    if (keys[kTemplates])
        ReadTemplates(*keys[kTemplates]);
    const Json& objects = Member(keys[kObjects], root, "objects");
    ExpectArray(objects);
    for (const JsonItem& object : objects.Items())
        BuildObject(*object.value, nullptr, false);
    // Runs after the last object is built, so a reference may name an object that comes later in
    // the file.
    ResolveReferences();
}

void SceneLoader::ReadLayers(const Json& v) {
    ExpectObject(v);
    // Tracks the numbers named by this section alone, so renaming a layer that already had a name
    // in the scene is not taken for a duplicate.
    std::array<bool, 32> named{};
    for (const auto& [name, number] : v.Items()) {
        const int layer = ReadInt(*number);
        // Must come before `named[layer]` is read, since the array has exactly 32 entries.
        if (layer < 0 || layer > 31)
            Expected(*number, "a layer number from 0 to 31");
        if (name.empty())
            Fail(*number, "a layer needs a name");
        if (named[layer])
            Fail(*number,
                 "layer " + std::to_string(layer) + " is already named " + Quote(scene.LayerName(layer)));
        named[layer] = true;
        scene.SetLayerName(layer, std::string(name));
    }
}

// Each entry is a pair such as ["Water", "Ghost"] and turns collisions off between those two
// layers. Both names are looked up in the scene, which is why ReadLayers runs first.
void SceneLoader::ReadCollisions(const Json& v) {
    ExpectArray(v);
    for (const JsonItem& item : v.Items()) {
        const Json& pair = *item.value;
        if (!pair.IsArray() || pair.Size() != 2)
            Expected(pair, "a pair of layer names");
        int layers[2];
        for (size_t k = 0; k < 2; ++k) {
            const std::string_view name = ReadName(pair[k]);
            layers[k] = scene.LayerFromName(name);
            if (layers[k] < 0)
                Fail(pair[k], "no layer named " + Quote(name) + " in /layers");
        }
        scene.SetLayersCollide(layers[0], layers[1], false);
    }
}

// Repeated tags do no harm, as the list is only searched. "Untagged" need not appear in it:
// ApplyProperties accepts that tag without a declaration.
void SceneLoader::ReadTags(const Json& v) {
    ExpectArray(v);
    for (const JsonItem& item : v.Items())
        tags.emplace_back(ReadName(*item.value));
}

void SceneLoader::ReadMaterials(const Json& v) {
    ExpectObject(v);
    for (const auto& [name, colour] : v.Items()) {
        if (name.empty())
            Fail(*colour, "a material needs a name");
        // If a name comes up twice, the later colour replaces the earlier one.
        materials.insert_or_assign(std::string(name), Material{std::string(name), ReadColor(*colour)});
    }
}

void SceneLoader::ReadTemplates(const Json& v) {
    ExpectArray(v);
    // Every name first, so that templates may copy and refer to each other in any order.
    for (const JsonItem& item : v.Items()) {
        const Json& entry = *item.value;
        ExpectObject(entry);
        const Json& nameValue = Member(entry, "name");
        const std::string_view name = ReadObjectName(nameValue);
        // `try_emplace` leaves an existing entry untouched, so on a duplicate `it` still leads to
        // the first template and the message can say where that one is.
        auto [it, added] = templates.try_emplace(std::string(name), TemplateEntry{&entry, {}});
        if (!added)
            Fail(nameValue,
                 "a template named " + Quote(name) + " is already at " + it->second.entry->Pointer());
    }
    for (const JsonItem& item : v.Items()) {
        // The first pass has proved that each entry has a valid name, so neither lookup can come
        // back empty. Building adds nothing to `templates`, so `t` stays valid through the call.
        TemplateEntry& t = templates.find(item.value->Find("name")->String())->second;
        t.built = TemplateRef{ObjectRef(BuildObject(*t.entry, nullptr, true))};
    }
}

// [SECTION] objects

GameObject& SceneLoader::BuildObject(const Json& v, GameObject* parent, bool asTemplate) {
    const auto keys = ReadMembers(v, kObjectKeys);
    // Taken before anything is built: references queued from this index on belong to this object
    // and its subtree, so its overrides can drop those and leave earlier objects' references
    // alone.
    const size_t firstPending = pending.size();
    GameObject* o;
    if (const Json* base = keys[kTemplate]) {
        const std::string_view name = ReadName(*base);
        auto it = templates.find(name);
        if (it == templates.end())
            Fail(*base, "no template named " + Quote(name));
        // `expanding` holds the templates being copied right now. A name stays on it while that
        // template's children are built, so a template with a copy of itself among its children is
        // refused too, not just one whose own "template" leads back to it. Without this the
        // recursion would not end by itself.
        if (std::find(expanding.begin(), expanding.end(), name) != expanding.end())
            Fail(*base,
                 "template " + Quote(name) + " is based on itself (through " + JoinNames(expanding) + ")");
        // Each copy builds its whole chain again: a bound keeps that cheap.
        if (expanding.size() >= kMaxTemplateChain)
            Fail(*base, "templates are based on each other more than " + std::to_string(kMaxTemplateChain) +
                            " deep");
        expanding.push_back(name);
        o = &BuildObject(*it->second.entry, parent, asTemplate);
        expanding.pop_back();
    } else {
        if (keys[kOverrides])
            Fail(*keys[kOverrides], "overrides need a \"template\" to change");
        const std::string_view name = ReadObjectName(Member(keys[kName], v, "name"));
        // Only the root of a template goes through CreateTemplate. Its children have a parent and
        // are created as ordinary objects beneath it.
        o = asTemplate && !parent ? &scene.CreateTemplate(std::string(name))
                                  : &scene.CreateObject(std::string(name), parent);
    }
    // On a copy this overwrites only the properties this entry gives; absent ones are null and
    // keep the template's values.
    ApplyProperties({keys[kName], keys[kTag], keys[kLayer], keys[kActive], keys[kPosition], keys[kRotation],
                     keys[kScale]},
                    *o);
    if (keys[kBehaviours])
        AddBehaviours(*keys[kBehaviours], *o);
    if (const Json* children = keys[kChildren]) {
        ExpectArray(*children);
        // An empty "children" array does not count as a level. The counter runs on through
        // template copies, so their levels add to those of the object that holds them. With a
        // limit of 3, the third object in a line that has children would be refused.
        const bool deeper = children->Size() > 0;
        if (deeper && ++nesting >= kMaxNesting)
            Fail(*children, "objects are nested more than " + std::to_string(kMaxNesting) + " deep");
        for (const JsonItem& child : children->Items())
            BuildObject(*child.value, o, asTemplate);
        if (deeper)
            --nesting;
    }
    // Comes last so that override paths can also reach the children this entry added itself.
    if (keys[kOverrides])
        ApplyOverrides(*keys[kOverrides], *o, firstPending);
    return *o;
}

// Serves new objects and overrides alike: a null property leaves the object as it is. Tags and
// layers must be declared, so a misspelt name fails here at its own place in the file.
void SceneLoader::ApplyProperties(const Properties& v, GameObject& o) {
    if (v.name)
        o.name = ReadObjectName(*v.name);
    if (const Json* tagValue = v.tag) {
        const std::string_view tag = ReadName(*tagValue);
        if (tag != "Untagged" && std::find(tags.begin(), tags.end(), tag) == tags.end())
            Fail(*tagValue, "tag " + Quote(tag) + " is not declared in /tags");
        o.tag = tag;
    }
    if (const Json* layerValue = v.layer) {
        const std::string_view name = ReadName(*layerValue);
        const int layer = scene.LayerFromName(name);
        if (layer < 0)
            Fail(*layerValue, "no layer named " + Quote(name) + " in /layers");
        o.layer = layer;
    }
    if (v.active)
        o.SetActive(ReadBool(*v.active));
    if (v.position)
        o.localPosition = ReadVec3(*v.position);
    // The file gives Euler angles as three numbers, while the object stores a quaternion.
    if (v.rotation)
        o.localRotation = QuatFromEuler(ReadVec3(*v.rotation));
    if (v.scale)
        o.localScale = ReadVec3(*v.scale);
}

void SceneLoader::AddBehaviours(const Json& v, GameObject& o) {
    ExpectArray(v);
    for (const JsonItem& item : v.Items()) {
        const Json& entry = *item.value;
        const auto keys = ReadMembers(entry, kBehaviourKeys);
        const BehaviourType* type = &TypeNamed(Member(keys[kType], entry, "type"));
        // Attached before its fields are set, because SetValue asks the behaviour for its object
        // when it queues a reference.
        Behaviour& b = o.Attach(type->create());
        if (keys[kEnabled])
            b.SetEnabled(ReadBool(*keys[kEnabled]));
        const Json* fields = keys[kFields];
        if (fields)
            SetFields(b, *fields, kNoDrop);
        // Checks only that the key is present; a null given for a required reference is refused in
        // SetValue. Overrides need no such check, since the copied behaviour has already passed it
        // here. The error points at "fields" if there is one, otherwise at the whole entry.
        for (const FieldInfo& f : type->fields)
            if (f.required && (!fields || !fields->Find(f.name)))
                Fail(fields ? *fields : entry,
                     "missing required field " + Quote(f.name) + " of " + type->name);
    }
}

const BehaviourType& SceneLoader::TypeNamed(const Json& v) const {
    const std::string_view name = ReadName(v);
    const BehaviourType* type = types.Find(name);
    if (!type)
        Fail(v, "unknown behaviour type " + Quote(name));
    return *type;
}

// Overrides run in file order and see each other's effects: once one has renamed an object, later
// paths must use the new name.
void SceneLoader::ApplyOverrides(const Json& v, GameObject& root, size_t firstPending) {
    ExpectArray(v);
    for (const JsonItem& item : v.Items()) {
        const Json& entry = *item.value;
        const auto keys = ReadMembers(entry, kOverrideKeys);
        const Json& pathValue = Member(keys[kOverridePath], entry, "path");
        const std::string_view path = ReadName(pathValue);
        // Without a leading "." FindObject would search from the scene's roots, so "Body/Gun"
        // becomes "./Body/Gun" and starts at the copy. A path of "." means the copy's root itself.
        GameObject& target =
            FindObject(root, path.starts_with(".") ? std::string(path) : "./" + std::string(path), pathValue);
        // A path with ".." can resolve to a parent or sibling of the copy, which this refuses.
        if (&target != &root && !target.IsChildOf(root))
            Fail(pathValue, "an override reaches only into its own copy");
        ApplyProperties({keys[kOverrideName], keys[kOverrideTag], keys[kOverrideLayer], keys[kOverrideActive],
                         keys[kOverridePosition], keys[kOverrideRotation], keys[kOverrideScale]},
                        target);
        const Json* behaviours = keys[kOverrideBehaviours];
        if (!behaviours)
            continue;
        ExpectArray(*behaviours);
        for (const JsonItem& behaviour : behaviours->Items()) {
            const Json& e = *behaviour.value;
            const auto members = ReadMembers(e, kBehaviourKeys);
            const Json& typeValue = Member(members[kType], e, "type");
            const BehaviourType& type = TypeNamed(typeValue);
            // An override changes a behaviour the copy already has and does not add one. If there
            // are several of the type, the first is changed.
            Behaviour* b = FindOfType(target, type);
            if (!b)
                Fail(typeValue, Quote(target.Path()) + " has no " + type.name + " to override");
            if (members[kEnabled])
                b->SetEnabled(ReadBool(*members[kEnabled]));
            if (members[kFields])
                SetFields(*b, *members[kFields], firstPending);
        }
    }
}

// [SECTION] fields

void SceneLoader::SetFields(Behaviour& b, const Json& fields, size_t dropPendingFrom) {
    ExpectObject(fields);
    const BehaviourType& type = b.Type();
    for (const auto& [key, value] : fields.Items()) {
        const FieldInfo* f = type.FindField(key);
        if (!f)
            Fail(*value,
                 "unknown field " + Quote(key) + " of " + type.name + "; it has: " + FieldNames(type));
        // An override replaces what the copied template set, references included.
        if (dropPendingFrom != kNoDrop)
            pending.erase(
                std::remove_if(
                    pending.begin() + static_cast<ptrdiff_t>(dropPendingFrom), pending.end(),
                    [&](const PendingReference& r) { return r.behaviour == &b && r.topField == f; }),
                pending.end());
        // Remembered for references found deeper down, inside arrays or structs, so that each
        // records which top-level field it came from. If a template gives a field the references
        // ["A", "B"] and an override gives ["C"], both old entries are dropped by that field
        // before "C" is queued; otherwise they would still be written through pointers into the
        // replaced array.
        settingField = f;
        SetMember(b, *f, f->Address(b), *value);
    }
}

// Handles the array layer of a field and leaves single values to SetValue. `member` is the address
// of the field itself, or of a struct's member when SetValue calls back here.
void SceneLoader::SetMember(Behaviour& b, const FieldInfo& f, void* member, const Json& value) {
    if (!f.isArray) {
        SetValue(b, f, member, value);
        return;
    }
    if (!value.IsArray())
        Expected(value, LengthText(f));
    if (value.Size() < f.minLength || value.Size() > f.maxLength)
        Fail(value, "expected " + LengthText(f) + ", got " + std::to_string(value.Size()));
    // Sized once, before any element address is taken: queued references keep pointers to
    // elements, and a later resize could leave them dangling.
    f.resize(member, value.Size());
    // Elements go to SetValue rather than back to SetMember, since `f.isArray` is still true for
    // them and each would be expected to be an array again.
    for (size_t i = 0; i < value.Size(); ++i)
        SetValue(b, f, f.element(member, i), value[i]);
}

// Writes one value through an untyped address, so `f.kind` must match the real type of the member
// or the cast is wrong. Plain kinds are stored at once; references to objects, templates and
// behaviours, and the object of a call, are queued for Resolve.
void SceneLoader::SetValue(Behaviour& b, const FieldInfo& f, void* value, const Json& v) {
    switch (f.kind) {
        case FieldKind::Int:
            *static_cast<int*>(value) = ReadInt(v);
            return;
        case FieldKind::Float:
            *static_cast<float*>(value) = ReadFloat(v);
            return;
        case FieldKind::Bool:
            *static_cast<bool*>(value) = ReadBool(v);
            return;
        case FieldKind::String:
            *static_cast<std::string*>(value) = ReadString(v);
            return;
        case FieldKind::Vec2:
            *static_cast<Vec2*>(value) = ReadVec2(v);
            return;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(value) = ReadVec3(v);
            return;
        case FieldKind::Color:
            *static_cast<Color*>(value) = ReadColor(v);
            return;
        case FieldKind::Sprite:
            static_cast<Sprite*>(value)->name = ReadName(v);
            return;
        case FieldKind::Material: {
            const std::string_view name = ReadName(v);
            auto it = materials.find(name);
            if (it == materials.end())
                Fail(v, "no material named " + Quote(name) + " in /materials");
            *static_cast<Material*>(value) = it->second;
            return;
        }
        case FieldKind::Enum: {
            if (v.IsString()) {
                // The position in `enumNames` is the value handed to `setEnum`: with the names
                // "Idle" and "Walk", "Walk" gives 1. Reordering the names therefore changes what
                // is stored. Anything else reaches Expected, which does not return, so control
                // cannot run on into the next case.
                auto it = std::find(f.enumNames.begin(), f.enumNames.end(), v.String());
                if (it != f.enumNames.end()) {
                    f.setEnum(value, static_cast<int>(it - f.enumNames.begin()));
                    return;
                }
            }
            Expected(v, "one of: " + JoinNames(f.enumNames));
        }
        case FieldKind::Asset: {
            const std::string_view name = ReadName(v);
            auto it = assets.find(name);
            if (it == assets.end())
                Fail(v, "no data asset named " + Quote(name));
            // `bindAsset` answers false when the asset has another type than the field takes.
            if (!f.bindAsset(value, *it->second))
                Fail(v, "data asset " + Quote(name) + " is not of the type that " + Quote(f.name) + " takes");
            return;
        }
        case FieldKind::Struct: {
            // Members absent from the JSON keep the value they had. Going through SetMember lets a
            // struct hold arrays and further structs.
            ExpectObject(v);
            for (const auto& [key, memberValue] : v.Items()) {
                // Named, not captured: the web build's compiler cannot capture a structured binding.
                auto m = std::find_if(
                    f.members.begin(), f.members.end(),
                    [&wanted = key](const FieldInfo& candidate) { return candidate.name == wanted; });
                if (m == f.members.end()) {
                    std::vector<std::string> names;
                    for (const auto& candidate : f.members)
                        names.push_back(candidate.name);
                    Fail(*memberValue,
                         "unknown field " + Quote(key) + "; expected one of: " + JoinNames(names));
                }
                SetMember(b, *m, m->member(value), *memberValue);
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
    if (v.IsNull()) {
        // Null clears an optional reference at once and queues nothing, which is how an override
        // can remove a reference its template had set.
        if (f.required)
            Expected(v, f.kind == FieldKind::Call ? "an operation" : "a reference");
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
        // The text must be a non-empty string now; whether its target exists is settled in
        // Resolve. The owning object is kept as the start for relative paths, and `&v` as the
        // place to name in an error.
        pending.push_back({&b, &f, settingField, value, ObjectRef(b.Object()), ReadName(v), &v});
        return;
    }
    // The type and operation of a call come from the registry, so they are checked right away.
    // Only the object has to wait.
    const auto keys = ReadMembers(v, kCallKeys);
    const BehaviourType* type = &TypeNamed(Member(keys[kCallBehaviour], v, "behaviour"));
    const Json& opValue = Member(keys[kCallOperation], v, "operation");
    const std::string_view opName = ReadName(opValue);
    const Operation* op = type->FindOperation(opName);
    if (!op) {
        std::vector<std::string> names;
        for (const auto& o : type->operations)
            names.push_back(o.name);
        Fail(opValue, "the call on " + Quote(b.Object().Path()) + " names an operation that " + type->name +
                          " does not offer: " + Quote(opName) + "; it has: " + JoinNames(names));
    }
    auto* call = static_cast<OperationBinding*>(value);
    *call = OperationBinding{ObjectRef(), type, op, 0};
    // Without an "argument" the binding keeps the 0 set above, even if the operation takes an int.
    if (const Json* argument = keys[kCallArgument]) {
        if (!op->takesInt)
            Fail(*argument, std::string(opName) + " takes no argument");
        call->argument = ReadInt(*argument);
    }
    const Json& object = Member(keys[kCallObject], v, "object");
    pending.push_back({&b, &f, settingField, value, ObjectRef(b.Object()), ReadName(object), &object});
}

// [SECTION] references

void SceneLoader::ResolveReferences() {
    // Resolve queues nothing new, so the list does not change under the loop. The first broken
    // reference throws and ends the load.
    for (const PendingReference& r : pending)
        Resolve(r);
    pending.clear();
}

void SceneLoader::Resolve(const PendingReference& r) {
    switch (r.field->kind) {
        case FieldKind::Template: {
            // By now ReadTemplates has set `built` on each entry, so templates can refer to one
            // another, or to themselves, whatever their order.
            auto it = templates.find(r.text);
            if (it == templates.end())
                Fail(*r.at, "no template named " + Quote(r.text));
            *static_cast<TemplateRef*>(r.value) = it->second.built;
            return;
        }
        case FieldKind::Object:
            *static_cast<ObjectRef*>(r.value) = ObjectRef(FindObject(*r.from.Get(), r.text, *r.at));
            return;
        case FieldKind::Behaviour: {
            GameObject& o = FindObject(*r.from.Get(), r.text, *r.at);
            // Checked before `bind`, so an object without a fitting behaviour becomes an error at
            // the reference's place in the file.
            if (!r.field->find(o))
                Fail(*r.at, Quote(o.Path()) + " has no " + r.field->target().name);
            r.field->bind(r.value, &o);
            return;
        }
        case FieldKind::Call: {
            auto* call = static_cast<OperationBinding*>(r.value);
            GameObject& o = FindObject(*r.from.Get(), r.text, *r.at);
            // The rest of the binding was filled in SetValue; what remains is to make sure the
            // object carries the type that offers the operation.
            if (!FindOfType(o, *call->type))
                Fail(*r.at, Quote(o.Path()) + " has no " + call->type->name);
            call->object = ObjectRef(o);
            return;
        }
        // Plain values are stored directly by SetValue and do not get into `pending`.
        default:
            return;
    }
}

// A path starting with "." or ".." is walked from `from`; any other starts at the scene's roots.
// From "Room/Lamp", "../Door" goes up to Room and down to Door, the same object as "Room/Door". In
// a path from the roots, "." and ".." have no special meaning and are looked up as names.
GameObject& SceneLoader::FindObject(const GameObject& from, std::string_view path, const Json& where) const {
    const std::string_view first = path.substr(0, path.find('/'));
    const bool relative = first == "." || first == "..";
    const GameObject* at = relative ? &from : nullptr;
    // For "a/b" the segments start at 0 and 2. At the last one `end` is npos, so `start` wraps to
    // 0, but the condition ends the loop before it is used.
    for (size_t start = 0, end = 0; end != std::string_view::npos; start = end + 1) {
        end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (relative && part == ".")
            continue;
        if (relative && part == "..") {
            at = at->Parent();
            if (!at)
                Fail(where, Quote(path) + " climbs above the root of " + Quote(from.Path()));
            continue;
        }
        // `at` is null only before the first segment of a path from the roots.
        const std::vector<ObjectRef>& candidates = at ? at->Children() : scene.Roots();
        const GameObject* next = nullptr;
        int matches = 0;
        for (const ObjectRef& c : candidates)
            if (const GameObject* o = c.Get(); o && o->name == part) {
                // Keeps the first match but goes on counting, so that a name shared by siblings is
                // reported as ambiguous instead of silently picking one.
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
    // Not null here: a relative path begins at `from`, and any other has matched at least one
    // object or failed. The walk is const, but callers need to change or bind what it finds.
    return *const_cast<GameObject*>(at);
}

}  // namespace mm
