// Builds a scene from its JSON file: layers and the collision matrix, declared tags, materials,
// templates (and variants of them), and the object tree with behaviours and their fields.
//
// The file, in short (every key but "objects" may be left out):
//   "layers":           {"Default": 0, "Monster": 6, ...}          layer names by number
//   "ignoreCollisions": [["Monster", "Player"], ...]               pairs of layers that never touch
//   "tags":             ["Player", "Floor", ...]                   every tag but "Untagged" is declared
//   "materials":        {"Grass": "#7cc653", ...}                  a material field names one of these
//   "templates":        [object, ...]                              stored trees, cloned at run time
//   "objects":          [object, ...]                              the roots of the scene
// An object: "name", "tag", "layer" (by name), "active", "position", "rotation" (Euler degrees),
// "scale", "behaviours": [{"type", "enabled", "fields": {...}}], "children": [object, ...].
// With "template": "Name" an object starts as a copy of that template (a variant, in "templates",
// or a placed copy, in "objects"); its own keys then set the copy's root, its behaviours and
// children are added, and "overrides": [{"path": "Body/Eye", <object keys>, "behaviours":
// [{"type", "enabled", "fields"}]}] change the named objects' existing behaviours.
//
// A reference names an object by path: "Map/Plot 3/Bridge" from a root of the scene, or "./Ring",
// "..", "../Body" from the object that holds the field (so references inside a template point
// into each copy of it). A template field names a template. An operation field is
// {"object": path, "behaviour": "Type", "operation": "Name", "argument": 0}.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/JsonReader.h"
#include "platform/BehaviourType.h"
#include "platform/DataAsset.h"
#include "platform/Scene.h"

namespace mm {

class SceneLoader {
public:
    // Far past the shipped scene (9 levels of objects, chains of 2 templates), and within reach of
    // the recursion that builds them.
    static constexpr size_t kMaxNesting = 32;
    static constexpr size_t kMaxTemplateChain = 16;

    using Assets = std::map<std::string, const DataAsset*, std::less<>>;

    SceneLoader(Scene& scene, const TypeRegistry& types, Assets assets);

    // Builds the file into the scene, which must be empty and not loaded yet. False with `error`
    // naming the file, the JSON pointer of the fault and what was expected; the scene then holds
    // a partial build that must not be loaded.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(std::string_view text, std::string_view fileName, std::string& error);

private:
    struct TemplateEntry {
        const Json* entry;
        TemplateRef built;
    };
    // A reference read before every object exists; resolved once all are built.
    struct PendingReference {
        Behaviour* behaviour;
        const FieldInfo* field;
        const FieldInfo* topField;  // the behaviour's field that holds it (itself, or a struct around it)
        void* value;                // the member, or the array element
        ObjectRef from;
        std::string_view text;
        const Json* at;  // the reference's place in the file
    };

    void Build(const Json& root);
    void ReadLayers(const Json& v);
    void ReadCollisions(const Json& v);
    void ReadTags(const Json& v);
    void ReadMaterials(const Json& v);
    void ReadTemplates(const Json& v);

    GameObject& BuildObject(const Json& v, GameObject* parent, bool asTemplate);
    // An object's own keys, in an object or in an override of one.
    struct Properties {
        const Json *name, *tag, *layer, *active, *position, *rotation, *scale;
    };
    void ApplyProperties(const Properties& v, GameObject& o);
    void AddBehaviours(const Json& v, GameObject& o);
    // The behaviour type that `v` names; fails when there is none such.
    const BehaviourType& TypeNamed(const Json& v) const;
    void ApplyOverrides(const Json& v, GameObject& root, size_t firstPending);
    void SetFields(Behaviour& b, const Json& fields, size_t dropPendingFrom);
    // One field's value: an array of elements or a single one.
    void SetMember(Behaviour& b, const FieldInfo& f, void* member, const Json& v);
    void SetValue(Behaviour& b, const FieldInfo& f, void* value, const Json& v);

    void ResolveReferences();
    void Resolve(const PendingReference& r);
    GameObject& FindObject(const GameObject& from, std::string_view path, const Json& at) const;

    Scene& scene;
    const TypeRegistry& types;
    Assets assets;
    std::vector<std::string> tags;
    std::map<std::string, Material, std::less<>> materials;
    std::map<std::string, TemplateEntry, std::less<>> templates;
    std::vector<std::string_view> expanding;  // templates being copied, to refuse a template based on itself
    size_t nesting = 0;                       // levels of children above the object being built
    std::vector<PendingReference> pending;
    const FieldInfo* settingField = nullptr;  // the behaviour's field being set now
};

}  // namespace mm
