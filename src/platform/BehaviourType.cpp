/*
 * Holds the untemplated half of type description: the builders in the header append fields,
 * operations and rules through the helpers here, and the runtime later looks them up by name. The
 * registry maps type names to descriptions it does not own.
 */
#include "platform/BehaviourType.h"

namespace mm {

FieldInfo::FieldInfo() = default;
FieldInfo::FieldInfo(const FieldInfo&) = default;
FieldInfo::FieldInfo(FieldInfo&&) noexcept = default;
FieldInfo& FieldInfo::operator=(const FieldInfo&) = default;
FieldInfo& FieldInfo::operator=(FieldInfo&&) noexcept = default;
FieldInfo::~FieldInfo() = default;

namespace detail {

// The reference lasts only until the next field is added to the same vector, since growth may move
// the elements; fill it in before then.
FieldInfo& AddField(std::vector<FieldInfo>& fields, std::string name) {
    FieldInfo& f = fields.emplace_back();
    f.name = std::move(name);
    return f;
}

void AddOperation(BehaviourType& type, std::string_view name, bool takesInt,
                  std::function<void(Behaviour&, int)> call) {
    type.operations.push_back({std::string(name), takesInt, std::move(call)});
}

void AddRule(BehaviourType& type, std::string name, std::function<std::string(const Behaviour&)> check) {
    type.rules.push_back({std::move(name), std::move(check)});
}

void AddCallLater(BehaviourType& type, std::string_view name,
                  std::function<const BehaviourType&()> described) {
    type.callsLater.emplace_back(name);
    type.rules.push_back({"calls its operation \"" + std::string(name) + "\" by name",
                          [name = std::string(name), described = std::move(described)](const Behaviour&) {
                              // Resolved when the rule is checked, not when it is added: Describe
                              // runs inside the initialiser of TypeOf's static, and calling TypeOf
                              // for the same class there would re-enter it.
                              const BehaviourType& t = described();
                              return t.FindOperation(name) ? std::string()
                                                           : t.name + " has no operation \"" + name + "\"";
                          }});
}

}  // namespace detail

// With duplicate names the first described wins. The pointer aims into `fields`, so adding a field
// may invalidate it.
const FieldInfo* BehaviourType::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}

const Operation* BehaviourType::FindOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n)
            return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(const BehaviourType& type) {
    // Only the address is kept, so the description must outlive its entry, as TypeOf's statics do.
    // A second type of the same name replaces the first.
    types[type.name] = &type;
}

const BehaviourType* TypeRegistry::Find(std::string_view name) const {
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [n, t] : types)
        names.push_back(n);
    return names;
}

}  // namespace mm
