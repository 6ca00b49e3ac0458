// What the runtime knows of a behaviour class: its name, a factory, the fields the scene sets
// and the named operations that buttons, animation events and delayed calls invoke.
// A class describes itself once, in a static Describe(TypeBuilder<T>&), next to its fields.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/DataAsset.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ObjectRef.h"
#include "platform/OperationBinding.h"

namespace mm {

class Behaviour;
class GameObject;

// A picture by name; the renderer turns names into images.
struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
};

// A surface look by name with its base colour.
struct Material {
    std::string name;
    Color color;
    bool operator==(const Material&) const = default;
};

// Enum: an `enum class E : int` stored as its int, named in data by EnumNames<E>.
// Struct: an element with fields of its own (`members`), described by a static Describe(StructBuilder<S>&).
// Asset: a loaded data asset. Call: an OperationBinding.
enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Vec2,
    Vec3,
    Color,
    Object,
    Template,
    Behaviour,
    Sprite,
    Material,
    Enum,
    Struct,
    Asset,
    Call
};

// The names of an enum's values in data, in the order of their values from 0:
//   template <> struct EnumNames<FillMethod> { static constexpr std::array names{"None", "Radial"}; };
template <class E>
struct EnumNames;

struct BehaviourType;

// A pointer to a data member, applied to the member's owner. The pointer is kept as its bytes
// beside the one function that applies it, so a described field copies as plain data: held in a
// std::function, each class and type of field brought a copy function of its own, and a browser
// compiles every one it calls while the game starts.
class MemberAccess {
public:
    MemberAccess() = default;
    // `Base` is what the owner's address points to: the behaviour base of a class, or a struct itself.
    template <class Base, class Owner, class M>
    static MemberAccess Of(M Owner::*member) {
        static_assert(sizeof member == sizeof(Bytes) && std::is_trivially_copyable_v<decltype(member)>);
        MemberAccess access;
        std::memcpy(access.bytes.data(), &member, sizeof member);
        access.apply = [](void* owner, const Bytes& bytes) -> void* {
            M Owner::*m;
            std::memcpy(&m, bytes.data(), sizeof m);
            return &(static_cast<Owner&>(*static_cast<Base*>(owner)).*m);
        };
        return access;
    }

    void* operator()(void* owner) const { return apply(owner, bytes); }

private:
    using Bytes = std::array<std::byte, sizeof(std::ptrdiff_t)>;
    void* (*apply)(void* owner, const Bytes& bytes) = nullptr;
    Bytes bytes{};
};

// Its special members are out of line: inlined into every described field they made most of the
// binary's description code.
struct FieldInfo {
    FieldInfo();
    FieldInfo(const FieldInfo&);
    FieldInfo(FieldInfo&&) noexcept;
    FieldInfo& operator=(const FieldInfo&);
    FieldInfo& operator=(FieldInfo&&) noexcept;
    ~FieldInfo();

    // The member on a behaviour, or the std::vector of them.
    void* Address(Behaviour& b) const { return member(&b); }

    std::string name;
    FieldKind kind = FieldKind::Int;
    bool isArray = false;
    // The member from a pointer to its owner: the behaviour, or for a struct's members the struct.
    MemberAccess member;
    std::vector<FieldInfo> members;  // Struct: the fields of one element
    bool required = false;           // the scene must set it
    // For arrays: the lengths the scene may give.
    size_t minLength = 0;
    size_t maxLength = SIZE_MAX;
    // What the field's type needs, as plain functions (see MemberAccess).
    // For Enum fields: the value names in enum order, and how to store one.
    std::vector<std::string> enumNames;
    void (*setEnum)(void* member, int value) = nullptr;
    // For Asset fields: stores the asset when it has the field's type, else false.
    bool (*bindAsset)(void* member, const DataAsset& asset) = nullptr;
    // For Behaviour fields: the type referred to, and how to find it on an object.
    const BehaviourType& (*target)() = nullptr;
    Behaviour* (*find)(GameObject& object) = nullptr;
    // For Behaviour fields: rebind a Ref<T> (or one element of a vector of them) to an object.
    void (*bind)(void* ref, GameObject* object) = nullptr;
    ObjectRef (*objectOf)(const void* ref) = nullptr;
    // For arrays: the length, one element's address, and a resize (new elements default).
    size_t (*length)(void* array) = nullptr;
    void* (*element)(void* array, size_t i) = nullptr;
    void (*resize)(void* array, size_t n) = nullptr;
};

struct Operation {
    std::string name;
    bool takesInt = false;
    std::function<void(Behaviour&, int)> call;
};

// Something the code relies on about where a behaviour sits in the scene (child layout, tags,
// names, layers). `check` returns an empty string when it holds, else what is wrong.
struct SceneRule {
    std::string name;
    std::function<std::string(const Behaviour&)> check;
};

// When the runtime stores the single live object of a class in its static `instance`.
enum class InstanceMoment {
    Creation,       // before its creation step
    EndOfCreation,  // after its creation step
    FirstStart,     // before its first start step
};

// A class with a single live object: the runtime sets its `instance` at `moment` and clears it when
// that object is destroyed. A scene holding two is refused at load; a second one made in play
// leaves `instance` with the first, and says so.
struct SingleInstance {
    InstanceMoment moment = InstanceMoment::Creation;
    std::function<Behaviour*()> get;
    std::function<void(Behaviour*)> set;
};

struct BehaviourType {
    std::string name;
    std::unique_ptr<Behaviour> (*create)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<Operation> operations;
    std::vector<std::string> callsLater;  // the operations its code calls on itself by name
    std::vector<SceneRule> rules;
    bool hasFrameStep = false;
    int startOrder = 0;  // lower runs its start step first within one start pass
    std::optional<SingleInstance> single;

    const FieldInfo* FindField(std::string_view n) const;
    const Operation* FindOperation(std::string_view n) const;
};

// Every described behaviour class by name, for scene data.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void Add(const BehaviourType& type);
    const BehaviourType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, const BehaviourType*, std::less<>> types;
};

template <class M>
struct FieldKindOf;
// clang-format off
template <> struct FieldKindOf<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldKindOf<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldKindOf<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldKindOf<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldKindOf<Vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct FieldKindOf<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldKindOf<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldKindOf<ObjectRef> { static constexpr FieldKind kind = FieldKind::Object; };
template <> struct FieldKindOf<TemplateRef> { static constexpr FieldKind kind = FieldKind::Template; };
template <> struct FieldKindOf<Sprite> { static constexpr FieldKind kind = FieldKind::Sprite; };
template <> struct FieldKindOf<Material> { static constexpr FieldKind kind = FieldKind::Material; };
template <class T> struct FieldKindOf<Ref<T>> { static constexpr FieldKind kind = FieldKind::Behaviour; };
template <> struct FieldKindOf<OperationBinding> { static constexpr FieldKind kind = FieldKind::Call; };
// clang-format on
template <std::derived_from<DataAsset> T>
struct FieldKindOf<const T*> {
    static constexpr FieldKind kind = FieldKind::Asset;
};

template <class S>
class StructBuilder;

namespace detail {
// This clang-format misreads concepts; they keep their own layout.
// clang-format off
template <class S>
concept DescribedStruct = requires(StructBuilder<S>& b) { S::Describe(b); };
template <class E>
concept NamedEnum =
    std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, int> && requires { EnumNames<E>::names; };
// clang-format on

template <class V>
struct IsVector : std::false_type {};
template <class V>
struct IsVector<std::vector<V>> : std::true_type {
    using Element = V;
};
template <class V>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};

template <class M>
void DescribeField(FieldInfo& f);

// Out of line, so that each field, operation and rule a class describes is a call in its Describe.
FieldInfo& AddField(std::vector<FieldInfo>& fields, std::string name);
void AddOperation(BehaviourType& type, std::string_view name, bool takesInt,
                  std::function<void(Behaviour&, int)> call);
void AddRule(BehaviourType& type, std::string name, std::function<std::string(const Behaviour&)> check);
void AddCallLater(BehaviourType& type, std::string_view name,
                  std::function<const BehaviourType&()> described);
}  // namespace detail

// Describes the fields of a plain struct that behaviours hold (in arrays or alone).
template <class S>
class StructBuilder {
public:
    explicit StructBuilder(std::vector<FieldInfo>& m) : members(m) {}

    template <class M>
    StructBuilder& Field(std::string n, M S::*field) {
        FieldInfo& f = detail::AddField(members, std::move(n));
        f.member = MemberAccess::Of<S>(field);
        detail::DescribeField<M>(f);
        return *this;
    }

private:
    std::vector<FieldInfo>& members;
};

template <class T>
const BehaviourType& TypeOf();

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(BehaviourType& t) : type(t) {}

    TypeBuilder& Name(std::string n) {
        type.name = std::move(n);
        return *this;
    }
    TypeBuilder& StartFirst() {
        type.startOrder = -1;
        return *this;
    }
    // The class has a single live object, kept in `instance` (its static field) from `moment`.
    TypeBuilder& Single(T** instance, InstanceMoment moment = InstanceMoment::Creation) {
        type.single = SingleInstance{moment, [instance]() -> Behaviour* { return *instance; },
                                     [instance](Behaviour* b) { *instance = static_cast<T*>(b); }};
        return *this;
    }

    template <class M>
    TypeBuilder& Field(std::string n, M T::*member) {
        FieldInfo& f = detail::AddField(type.fields, std::move(n));
        f.member = MemberAccess::Of<Behaviour>(member);
        detail::DescribeField<M>(f);
        return *this;
    }
    // An enum (or array of enums) that the scene names by `names`, in the enum's order.
    template <class M>
    TypeBuilder& Field(std::string n, M T::*member, std::vector<std::string> names) {
        Field(std::move(n), member);
        type.fields.back().enumNames = std::move(names);
        return *this;
    }
    // Modifiers of the field described last.
    TypeBuilder& Required() {
        type.fields.back().required = true;
        return *this;
    }
    TypeBuilder& Length(size_t n) {
        type.fields.back().minLength = type.fields.back().maxLength = n;
        return *this;
    }
    TypeBuilder& MinLength(size_t n) {
        type.fields.back().minLength = n;
        return *this;
    }

    TypeBuilder& Rule(std::string n, std::function<std::string(const T&)> check) {
        detail::AddRule(type, std::move(n), [check = std::move(check)](const Behaviour& b) {
            return check(static_cast<const T&>(b));
        });
        return *this;
    }

    TypeBuilder& Operation(std::string_view n, void (T::*op)()) {
        detail::AddOperation(type, n, false, [op](Behaviour& b, int) { (static_cast<T&>(b).*op)(); });
        return *this;
    }
    TypeBuilder& Operation(std::string_view n, void (T::*op)(int)) {
        detail::AddOperation(type, n, true, [op](Behaviour& b, int v) { (static_cast<T&>(b).*op)(v); });
        return *this;
    }
    // Declares that the class's code calls operation `n` of its own by name (CallLater); the scene
    // is refused at load when the class offers none of that name, and CallLater takes no other.
    TypeBuilder& CallsLater(std::string_view n) {
        // TypeOf, not the type being built here: that one is copied out of the builder, so its
        // address does not last.
        detail::AddCallLater(type, n, [] { return std::cref(TypeOf<T>()); });
        return *this;
    }

private:
    BehaviourType& type;
};

namespace detail {

template <class E>
void DescribeElement(FieldInfo& f) {
    if constexpr (std::is_enum_v<E>) {
        f.kind = FieldKind::Enum;
        f.setEnum = [](void* m, int v) { *static_cast<E*>(m) = static_cast<E>(v); };
        if constexpr (NamedEnum<E>)
            for (const auto& n : EnumNames<E>::names)
                f.enumNames.emplace_back(n);
    } else if constexpr (DescribedStruct<E>) {
        f.kind = FieldKind::Struct;
        StructBuilder<E> builder(f.members);
        E::Describe(builder);
    } else {
        f.kind = FieldKindOf<E>::kind;
    }
    if constexpr (std::is_pointer_v<E>) {
        f.bindAsset = [](void* m, const DataAsset& a) {
            auto* typed = dynamic_cast<E>(&a);
            if (typed)
                *static_cast<E*>(m) = typed;
            return typed != nullptr;
        };
    }
    if constexpr (IsRef<E>::value) {
        using U = typename IsRef<E>::Target;
        f.target = []() -> const BehaviourType& { return TypeOf<U>(); };
        f.find = [](GameObject& o) -> Behaviour* { return o.GetBehaviour<U>(); };
        f.bind = [](void* ref, GameObject* o) {
            *static_cast<Ref<U>*>(ref) = o ? Ref<U>(o->GetBehaviour<U>()) : Ref<U>();
        };
        f.objectOf = [](const void* ref) { return static_cast<const Ref<U>*>(ref)->Object(); };
    }
}

template <class M>
void DescribeField(FieldInfo& f) {
    if constexpr (IsVector<M>::value) {
        f.isArray = true;
        f.length = [](void* a) { return static_cast<M*>(a)->size(); };
        f.element = [](void* a, size_t i) -> void* { return &(*static_cast<M*>(a))[i]; };
        f.resize = [](void* a, size_t n) { static_cast<M*>(a)->resize(n); };
        DescribeElement<typename IsVector<M>::Element>(f);
    } else {
        DescribeElement<M>(f);
    }
}

}  // namespace detail

}  // namespace mm
