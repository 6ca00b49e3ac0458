#include "platform/BehaviourType.h"

namespace mm {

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
