// The type registry: which type has a full name ("Game.Scripts.WheelHolder"), what it derives from, how
// to make one, its declared fields (for loading, saving, copying and reference remapping) and its methods
// callable by name (for authored event lists).
//
// Declaring a type, in its .cpp at global scope (not inside a namespace block):
//
//     QV_TYPE(Game::Scripts::WheelHolder, "Game.Scripts.WheelHolder")
//         .Base<engine::Component>()
//         .Field("_mergeTime", &Self::_mergeTime)
//         .Method("Merge", &Self::Merge);
//
// `Self` names the declared class; a class with non-public fields puts `QV_REFLECT();` in its body, which
// lets the declaration name them (and marks the class as loadable by value in fields). Enumerations:
//
//     QV_ENUM(quorvel::Tweening::Runtime::AutoBehaviour, "quorvel.Tweening.Runtime.AutoBehaviour")
//         .Flags().Value("None", Self::None).Value("Stop", Self::Stop);
//
// Declarations run from static initialisers (project libraries link as whole archives, so they are kept);
// base types may be declared in any order. A class template declares its instances from a static
// member `static void QvDeclare(engine::TypeBuilder<Self>&)`, run on first use (`EnsureDeclared<T>()`).
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "engine/core/ExecutionOrder.h"
#include "engine/core/Field.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class TypeInfo;
template <class T> class TypeBuilder;

// Nested declared values (handles, type references) and data assets that want to hear about loading
// and saving. Loaders call OnAfterDeserialize once the whole file is read and its references resolved
// (inner values first), and OnBeforeSerialize before writing a value's fields.
class SerializationCallbacks {
public:
    virtual ~SerializationCallbacks() = default;
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() {}
};

// Free-form attributes attached to a type, a field or a method by its declaration
// (`.Attribute(BindBlackboardField{"transformTarget"})`), read back by type.
class AttributeSet {
public:
    template <class A> const A* Get() const {
        for (const std::any& a : items_) {
            if (const A* found = std::any_cast<A>(&a)) {
                return found;
            }
        }
        return nullptr;
    }
    void Add(std::any attribute) { items_.push_back(std::move(attribute)); }

private:
    std::vector<std::any> items_;
};

class FieldInfo {
public:
    FieldInfo(std::string name, const FieldType& type, const TypeInfo& declaringType,
              std::function<void*(void*)> address)
        : name_(std::move(name)), type_(&type), declaringType_(&declaringType), address_(std::move(address)) {
    }

    const std::string& Name() const { return name_; }
    const FieldType& Type() const { return *type_; }
    const TypeInfo& DeclaringType() const { return *declaringType_; }
    // The field's storage inside `instance`, which points at an object of the declaring type (see
    // TypeInfo::FieldAddress for an instance of a derived type).
    void* Address(void* instance) const { return address_(instance); }

    template <class A> const A* Attribute() const { return attributes_.Get<A>(); }
    AttributeSet& Attributes() { return attributes_; }

private:
    std::string name_;
    const FieldType* type_;
    const TypeInfo* declaringType_;
    std::function<void*(void*)> address_;
    AttributeSet attributes_;
};

// The simple argument kinds a method called by name may take.
enum class ArgumentKind { None, Bool, Int, Float, Double, String, Object, Boxed };

std::string_view ArgumentKindName(ArgumentKind kind);

// One argument of a call by name: nothing, a bool, int, float, double, text, an engine object or an
// untyped value.
class MethodArgument {
public:
    MethodArgument() = default;
    MethodArgument(bool v) : value_(v) {}
    MethodArgument(int v) : value_(v) {}
    MethodArgument(float v) : value_(v) {}
    MethodArgument(double v) : value_(v) {}
    MethodArgument(std::string v) : value_(std::move(v)) {}
    MethodArgument(const char* v) : value_(std::string(v)) {}
    MethodArgument(Object* v) : value_(v) {}
    MethodArgument(Boxed v) : value_(std::move(v)) {}

    ArgumentKind Kind() const { return static_cast<ArgumentKind>(value_.index()); }
    // Each throws engine::InvalidCastException when the argument is of another kind.
    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    double AsDouble() const;
    const std::string& AsString() const;
    Object* AsObject() const;
    const Boxed& AsBoxed() const;

private:
    std::variant<std::monostate, bool, int, float, double, std::string, Object*, Boxed> value_;
};

// Maps a C++ parameter type of a method called by name to its argument kind. Specialisable (the
// primary template is left undefined: a type without a specialisation is not an argument type).
template <class A, class Enable = void> struct MethodArgumentTraits;

template <class A>
concept MethodArgumentType = requires {
    MethodArgumentTraits<std::remove_cvref_t<A>>::kind;
};

class MethodInfo {
public:
    using Invoker = std::function<void(void* self, const MethodArgument& argument)>;

    // `objectCheck` tells whether an engine object fits an Object parameter.
    MethodInfo(std::string name, const TypeInfo& declaringType, ArgumentKind kind, const TypeInfo* objectType,
               bool (*objectCheck)(Object*), bool isStatic, Invoker invoke)
        : name_(std::move(name)), declaringType_(&declaringType), kind_(kind), objectType_(objectType),
          objectCheck_(objectCheck), static_(isStatic), invoke_(std::move(invoke)) {}

    const std::string& Name() const { return name_; }
    const TypeInfo& DeclaringType() const { return *declaringType_; }
    ArgumentKind Argument() const { return kind_; }
    // For an Object argument: the class the argument must be of (null: any engine object).
    const TypeInfo* ArgumentObjectType() const { return objectType_; }
    bool IsStatic() const { return static_; }

    // Whether `argument` fits this method's parameter (an Object argument may be null).
    bool Accepts(const MethodArgument& argument) const;
    // Calls the method on `self` (an instance of the declaring type; ignored for a static method).
    // Throws engine::ArgumentException when the argument does not fit.
    void Invoke(void* self, const MethodArgument& argument = {}) const;

    template <class A> const A* Attribute() const { return attributes_.Get<A>(); }
    AttributeSet& Attributes() { return attributes_; }

private:
    std::string name_;
    const TypeInfo* declaringType_;
    ArgumentKind kind_;
    const TypeInfo* objectType_;
    bool (*objectCheck_)(Object*);
    bool static_;
    Invoker invoke_;
    AttributeSet attributes_;
};

struct EnumValue {
    std::string name;
    std::int64_t value;
};

class TypeInfo {
public:
    // An instance made by a factory, owned, of this type (not of a base).
    using Instance = std::unique_ptr<void, void (*)(void*)>;

    explicit TypeInfo(std::type_index cppType) : cppType_(cppType) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // Full name, namespace and name joined by '.'; empty for a C++ type nobody declared.
    const std::string& Name() const { return name_; }
    // The module that declares the type; defaults to the name's namespace part.
    const std::string& ModuleName() const { return module_; }
    bool IsDeclared() const { return !name_.empty(); }
    std::type_index CppType() const { return cppType_; }
    const TypeInfo* Base() const { return base_; }

    bool IsEnum() const { return isEnum_; }
    bool IsFlags() const { return flags_; }
    const std::vector<EnumValue>& EnumValues() const { return enumValues_; }
    const EnumValue* FindEnumValue(std::string_view name) const;
    const EnumValue* FindEnumValue(std::int64_t value) const;

    bool IsAbstract() const { return !factory_; }
    // A new default instance; throws engine::InvalidOperationException for an abstract type.
    Instance Create() const;
    // A new instance seen as `B`; throws engine::InvalidOperationException when abstract and
    // engine::InvalidCastException when not assignable to `B`.
    template <class B> std::unique_ptr<B> CreateAs() const;

    // This type is `other`, derives from it or implements it (declared bases and interfaces).
    bool IsAssignableTo(const TypeInfo& other) const;
    template <class B> bool IsAssignableTo() const;
    // `instance` (of this type) seen as `target`; null when this type is not assignable to it.
    void* CastTo(void* instance, const TypeInfo& target) const;
    const void* CastTo(const void* instance, const TypeInfo& target) const {
        return CastTo(const_cast<void*>(instance), target);
    }

    // Declared fields, inherited ones first, each in declaration order.
    const std::vector<const FieldInfo*>& Fields() const;
    const FieldInfo* FindField(std::string_view name) const;
    // Storage of `field` (of this type or a base) in `instance` (of this type).
    void* FieldAddress(const FieldInfo& field, void* instance) const;

    // A method of this type or, failing that, of its nearest base that declares one of that name.
    const MethodInfo* FindMethod(std::string_view name) const;
    // Own methods first, then the bases'.
    std::vector<const MethodInfo*> Methods() const;

    // Per-type execution order of a component type (lower first), when declared.
    std::optional<int> ExecutionOrder() const { return executionOrder_; }

    template <class A> const A* Attribute() const { return attributes_.Get<A>(); }

    // The serialisation callbacks of `instance` (of this type), when the type has them.
    SerializationCallbacks* Callbacks(void* instance) const {
        return toCallbacks_ ? toCallbacks_(instance) : nullptr;
    }

private:
    template <class T> friend class TypeBuilder;
    template <class E> friend class EnumBuilder;
    friend class TypeRegistry;

    struct Interface {
        const TypeInfo* type;
        void* (*cast)(void*);
    };

    std::type_index cppType_;
    std::string name_;
    std::string module_;
    const TypeInfo* base_ = nullptr;
    void* (*toBase_)(void*) = nullptr;
    std::vector<Interface> interfaces_;
    std::function<Instance()> factory_;
    SerializationCallbacks* (*toCallbacks_)(void*) = nullptr;
    std::vector<std::unique_ptr<FieldInfo>> ownFields_;
    std::vector<std::unique_ptr<MethodInfo>> ownMethods_;
    std::optional<int> executionOrder_;
    bool isEnum_ = false;
    bool flags_ = false;
    std::vector<EnumValue> enumValues_;
    AttributeSet attributes_;
    mutable std::vector<const FieldInfo*> allFields_;
    mutable std::uint64_t allFieldsGeneration_ = 0;
};

class TypeRegistry {
public:
    // The entry of a C++ type (made on first use, undeclared until its declaration runs).
    template <class T> static TypeInfo& Of() {
        static TypeInfo& info = Of(std::type_index(typeid(T)));
        return info;
    }
    static TypeInfo& Of(std::type_index cppType);
    // The entry of a C++ type if it has one, without making one.
    static const TypeInfo* Find(std::type_index cppType);
    // A declared type by full name ("quorvel.MVVM.Runtime.DataModel"), and optionally module.
    static const TypeInfo* Find(std::string_view fullName);
    static const TypeInfo* Find(std::string_view fullName, std::string_view moduleName);
    // "Full.Name" or "Full.Name, Module" (anything after a second comma, such as a version, is ignored).
    static const TypeInfo* FindQualified(std::string_view qualifiedName);
    // Every declared type, ordered by full name.
    static std::vector<const TypeInfo*> All();

    // The declared type of the most derived object `object` is (through its dynamic type), or null.
    template <class T> static const TypeInfo* DynamicTypeOf(const T& object) {
        return Find(std::type_index(typeid(object)));
    }

    // Called by builders.
    static void SetName(TypeInfo& info, std::string fullName);
    static void Touch();
    static std::uint64_t Generation();
};

// The declared type of the most derived object and a pointer to it, from a pointer to a polymorphic
// base; {null, null} for null or an undeclared dynamic type.
template <class T> std::pair<const TypeInfo*, void*> DynamicInstance(T* object) {
    if (object == nullptr) {
        return {nullptr, nullptr};
    }
    if constexpr (std::is_polymorphic_v<T>) {
        return {TypeRegistry::DynamicTypeOf(*object),
                dynamic_cast<void*>(const_cast<std::remove_const_t<T>*>(object))};
    } else {
        return {TypeRegistry::Find(std::type_index(typeid(T))), const_cast<std::remove_const_t<T>*>(object)};
    }
}

// Calls a method by name on `instance` (of type `type` or a type derived from it, seen through its
// dynamic type when that is declared). Throws engine::ArgumentException for an unknown method or an
// argument that does not fit.
void InvokeMethod(const TypeInfo& type, void* instance, std::string_view method,
                  const MethodArgument& argument = {});

template <class T>
void InvokeMethod(T& target, std::string_view method, const MethodArgument& argument = {}) {
    auto [type, self] = DynamicInstance(&target);
    if (type == nullptr) {
        type = &TypeRegistry::Of<T>();
        self = &target;
    }
    InvokeMethod(*type, self, method, argument);
}

// The result of a declaration; only its existence matters.
struct TypeRegistration {};

// The scope in which declarations are written: befriended by QV_REFLECT so that they may name
// non-public fields and methods.
template <class T> struct TypeDeclaration {
    using Self = T;
    static const TypeRegistration registration;
};

namespace detail {
template <class T>
concept HasQvDeclare = requires(TypeBuilder<T>& b) {
    T::QvDeclare(b);
};

// Befriended by QV_REFLECT, so the mark may sit among a class's private members.
template <class T> struct ReflectAccess {
    static constexpr bool value = requires { typename T::QvReflected; };
};
} // namespace detail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(std::string fullName) : info_(TypeRegistry::Of<T>()) {
        TypeRegistry::SetName(info_, std::move(fullName));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info_.factory_ = [] {
                return TypeInfo::Instance(new T(), [](void* p) { delete static_cast<T*>(p); });
            };
        }
        if constexpr (std::is_base_of_v<SerializationCallbacks, T>) {
            info_.toCallbacks_ = [](void* p) -> SerializationCallbacks* { return static_cast<T*>(p); };
        }
        TypeRegistry::Touch();
    }

    // Sets or changes the full name (class templates declare their instances' names this way).
    TypeBuilder& Name(std::string fullName) {
        TypeRegistry::SetName(info_, std::move(fullName));
        return *this;
    }

    TypeBuilder& Module(std::string moduleName) {
        info_.module_ = std::move(moduleName);
        return *this;
    }

    // The declared base class (fields, methods and assignability are inherited through it).
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: T must derive from B");
        info_.base_ = &TypeRegistry::Of<B>();
        info_.toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        TypeRegistry::Touch();
        return *this;
    }

    // Another base the type may be held as (an owned polymorphic list of `I`); no fields are inherited.
    template <class I> TypeBuilder& Interface() {
        static_assert(std::is_base_of_v<I, T>, "Interface<I>: T must derive from I");
        info_.interfaces_.push_back(
            {&TypeRegistry::Of<I>(), [](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); }});
        return *this;
    }

    // No factory: the type cannot be made by name.
    TypeBuilder& Abstract() {
        info_.factory_ = nullptr;
        return *this;
    }

    // A factory returning std::unique_ptr<T> instead of `new T()`.
    template <class F> TypeBuilder& Factory(F factory) {
        info_.factory_ = [factory] {
            std::unique_ptr<T> made = factory();
            return TypeInfo::Instance(made.release(), [](void* p) { delete static_cast<T*>(p); });
        };
        return *this;
    }

    template <class M, class C> TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to the declared class");
        static_assert(!std::is_member_function_pointer_v<M C::*>, "Field: use Method for member functions");
        info_.ownFields_.push_back(std::make_unique<FieldInfo>(
            std::move(name), FieldTypeOf<std::remove_cv_t<M>>(), info_,
            [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }));
        lastAttributes_ = &info_.ownFields_.back()->Attributes();
        TypeRegistry::Touch();
        return *this;
    }

    // A method callable by name: no argument or one of the simple kinds, returning anything (ignored).
    template <class R, class C, class... A> TypeBuilder& Method(std::string name, R (C::*method)(A...)) {
        return AddMethod<C, A...>(std::move(name), [method](T& self, auto&&... args) {
            (self.*method)(std::forward<decltype(args)>(args)...);
        });
    }
    template <class R, class C, class... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...) const) {
        return AddMethod<C, A...>(std::move(name), [method](T& self, auto&&... args) {
            (self.*method)(std::forward<decltype(args)>(args)...);
        });
    }
    // A static function of the type, callable by name without an instance.
    template <class R, class... A> TypeBuilder& StaticMethod(std::string name, R (*function)(A...)) {
        static_assert(sizeof...(A) <= 1, "a method called by name takes at most one argument");
        static_assert((MethodArgumentType<A> && ...),
                      "a method called by name takes no argument or one of: "
                      "bool, int, float, double, std::string, a pointer or Ref "
                      "to an engine object, Boxed");
        MethodInfo::Invoker invoke;
        ArgumentKind kind = ArgumentKind::None;
        const TypeInfo* objectType = nullptr;
        bool (*objectCheck)(Object*) = nullptr;
        if constexpr (sizeof...(A) == 0) {
            invoke = [function](void*, const MethodArgument&) { function(); };
        } else {
            using Traits = MethodArgumentTraits<std::remove_cvref_t<A>...>;
            kind = Traits::kind;
            objectType = Traits::ObjectType();
            objectCheck = Traits::ObjectCheck();
            invoke = [function](void*, const MethodArgument& arg) { function(Traits::From(arg)); };
        }
        info_.ownMethods_.push_back(std::make_unique<MethodInfo>(std::move(name), info_, kind, objectType,
                                                                 objectCheck, true, std::move(invoke)));
        lastAttributes_ = &info_.ownMethods_.back()->Attributes();
        return *this;
    }

    // Per-type execution order of a component type (lower first, default 0).
    TypeBuilder& ExecutionOrder(int order);

    // Attaches an attribute to the field or method declared last, or to the type before any.
    template <class A> TypeBuilder& Attribute(A attribute) {
        (lastAttributes_ ? *lastAttributes_ : info_.attributes_).Add(std::any(std::move(attribute)));
        return *this;
    }

    TypeInfo& Info() const { return info_; }
    operator TypeRegistration() const { return {}; }

private:
    template <class C, class... A, class F> TypeBuilder& AddMethod(std::string name, F call) {
        static_assert(std::is_base_of_v<C, T>,
                      "Method: the member function must belong to the declared class");
        static_assert(sizeof...(A) <= 1, "a method called by name takes at most one argument");
        static_assert((MethodArgumentType<A> && ...),
                      "a method called by name takes no argument or one of: "
                      "bool, int, float, double, std::string, a pointer or Ref "
                      "to an engine object, Boxed");
        MethodInfo::Invoker invoke;
        ArgumentKind kind = ArgumentKind::None;
        const TypeInfo* objectType = nullptr;
        bool (*objectCheck)(Object*) = nullptr;
        if constexpr (sizeof...(A) == 0) {
            invoke = [call](void* self, const MethodArgument&) { call(*static_cast<T*>(self)); };
        } else {
            using Traits = MethodArgumentTraits<std::remove_cvref_t<A>...>;
            kind = Traits::kind;
            objectType = Traits::ObjectType();
            objectCheck = Traits::ObjectCheck();
            invoke = [call](void* self, const MethodArgument& arg) {
                call(*static_cast<T*>(self), Traits::From(arg));
            };
        }
        info_.ownMethods_.push_back(std::make_unique<MethodInfo>(std::move(name), info_, kind, objectType,
                                                                 objectCheck, false, std::move(invoke)));
        lastAttributes_ = &info_.ownMethods_.back()->Attributes();
        return *this;
    }

    TypeInfo& info_;
    AttributeSet* lastAttributes_ = nullptr;
};

template <class E> class EnumBuilder {
public:
    static_assert(std::is_enum_v<E>, "QV_ENUM declares enumerations");

    explicit EnumBuilder(std::string fullName) : info_(TypeRegistry::Of<E>()) {
        TypeRegistry::SetName(info_, std::move(fullName));
        info_.isEnum_ = true;
        info_.factory_ = [] {
            return TypeInfo::Instance(new E(), [](void* p) { delete static_cast<E*>(p); });
        };
        TypeRegistry::Touch();
    }
    EnumBuilder& Module(std::string moduleName) {
        info_.module_ = std::move(moduleName);
        return *this;
    }
    // Bit flags: files may also combine names with '|' ("Stop|Reset").
    EnumBuilder& Flags() {
        info_.flags_ = true;
        return *this;
    }
    EnumBuilder& Value(std::string name, E value) {
        info_.enumValues_.push_back({std::move(name), static_cast<std::int64_t>(value)});
        return *this;
    }
    operator TypeRegistration() const { return {}; }

private:
    TypeInfo& info_;
};

// Runs the QvDeclare member of a class template instance once; a no-op for other types.
template <class T> const TypeInfo& EnsureDeclared() {
    if constexpr (detail::HasQvDeclare<T>) {
        static const bool declared = [] {
            TypeBuilder<T> builder{std::string()};
            T::QvDeclare(builder);
            return true;
        }();
        (void)declared;
    }
    return TypeRegistry::Of<T>();
}

// Argument kinds of methods called by name. A specialisation gives `kind`, `ObjectType()` (the class an
// Object argument must be of, or null), `ObjectCheck()` (whether an object fits, or null) and `From`.
namespace detail {
template <ArgumentKind K> struct SimpleArgument {
    static constexpr ArgumentKind kind = K;
    static const TypeInfo* ObjectType() { return nullptr; }
    static bool (*ObjectCheck())(Object*) { return nullptr; }
};
} // namespace detail

template <> struct MethodArgumentTraits<bool> : detail::SimpleArgument<ArgumentKind::Bool> {
    static bool From(const MethodArgument& a) { return a.AsBool(); }
};
template <> struct MethodArgumentTraits<int> : detail::SimpleArgument<ArgumentKind::Int> {
    static int From(const MethodArgument& a) { return a.AsInt(); }
};
template <> struct MethodArgumentTraits<float> : detail::SimpleArgument<ArgumentKind::Float> {
    static float From(const MethodArgument& a) { return a.AsFloat(); }
};
template <> struct MethodArgumentTraits<double> : detail::SimpleArgument<ArgumentKind::Double> {
    static double From(const MethodArgument& a) { return a.AsDouble(); }
};
template <> struct MethodArgumentTraits<std::string> : detail::SimpleArgument<ArgumentKind::String> {
    static const std::string& From(const MethodArgument& a) { return a.AsString(); }
};
template <> struct MethodArgumentTraits<std::string_view> : detail::SimpleArgument<ArgumentKind::String> {
    static std::string_view From(const MethodArgument& a) { return a.AsString(); }
};
template <> struct MethodArgumentTraits<Boxed> : detail::SimpleArgument<ArgumentKind::Boxed> {
    static const Boxed& From(const MethodArgument& a) { return a.AsBoxed(); }
};
// A pointer to an engine object of class T (null allowed).
template <class T> struct MethodArgumentTraits<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr ArgumentKind kind = ArgumentKind::Object;
    static const TypeInfo* ObjectType() { return &TypeRegistry::Of<std::remove_cv_t<T>>(); }
    static bool (*ObjectCheck())(Object*) {
        return [](Object* o) { return o == nullptr || dynamic_cast<T*>(o) != nullptr; };
    }
    static T* From(const MethodArgument& a) { return dynamic_cast<T*>(a.AsObject()); }
};

template <class T> TypeBuilder<T>& TypeBuilder<T>::ExecutionOrder(int order) {
    info_.executionOrder_ = order;
    SetExecutionOrder(std::type_index(typeid(T)), order);
    return *this;
}

// Member functions of TypeInfo that need the builders' friends.
template <class B> std::unique_ptr<B> TypeInfo::CreateAs() const {
    const TypeInfo& target = TypeRegistry::Of<B>();
    if (!IsAssignableTo(target)) {
        throw InvalidCastException("type '" + name_ + "' is not a '" + target.Name() + "'");
    }
    Instance made = Create();
    void* asBase = CastTo(made.get(), target);
    made.release();
    return std::unique_ptr<B>(static_cast<B*>(asBase));
}

template <class B> bool TypeInfo::IsAssignableTo() const {
    return IsAssignableTo(TypeRegistry::Of<B>());
}

} // namespace engine

// Inside a class body: lets its declaration name non-public members and marks the class as a declared
// value type (fields holding it by value load its declared fields).
#define QV_REFLECT()                                                                                         \
    template <class> friend struct ::engine::TypeDeclaration;                                                \
    template <class> friend class ::engine::TypeBuilder;                                                     \
    template <class> friend struct ::engine::detail::ReflectAccess;                                          \
    using QvReflected = void

// At global scope in a .cpp: declares `Class` under its full name; continue with .Base<...>(), .Field(...).
#define QV_TYPE(Class, FullName)                                                                             \
    template <>                                                                                              \
    const ::engine::TypeRegistration engine::TypeDeclaration<Class>::registration =                          \
        ::engine::TypeBuilder<Class>(FullName)

// At global scope in a .cpp: declares an enumeration; continue with .Value("Name", Self::Name).
#define QV_ENUM(Enum, FullName)                                                                              \
    template <>                                                                                              \
    const ::engine::TypeRegistration engine::TypeDeclaration<Enum>::registration =                           \
        ::engine::EnumBuilder<Enum>(FullName)

#include "engine/core/FieldAdapters.h"
