// The untyped value: kinds, type names, equality, text form, sequences and records.
#include "engine/core/Boxed.h"

#include "engine/core/Format.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>

namespace engine {

namespace detail {

// The demangled name comes back in a malloc'd buffer, so the unique_ptr releases it with std::free
// instead of delete.
std::string UnboxedTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // When demangling fails, the raw name from type_info is used, so an error message still has
    // something to show.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void ThrowBoxedCast(std::string_view from, std::string_view to) {
    throw InvalidCastException("Unable to cast object of type '" + std::string(from) + "' to type '" +
                               std::string(to) + "'.");
}

void ThrowBoxedNull(std::string_view to) {
    throw NullReferenceException(std::string(ErrorText::NullReference) + " (a null value read as '" +
                                 std::string(to) + "')");
}

} // namespace detail

namespace {

// The second test is needed because NaN never compares equal to itself; with it, a boxed NaN
// equals its own copy. Plain == already treats +0 and -0 as equal.
template <typename Real> bool RealEquals(Real a, Real b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// A null pointer leaves value_ in its null state. Stored as a record instead, it would report the
// kind Record and TypeName would dereference nothing.
Boxed::Boxed(std::shared_ptr<BoxedRecord> record) noexcept {
    if (record) {
        value_ = std::move(record);
    }
}

Boxed Boxed::Record(std::string typeName, std::initializer_list<std::pair<std::string, Boxed>> members) {
    auto record = std::make_shared<BoxedRecord>(std::move(typeName));
    // Members go through Set, so a repeated name keeps its first position and takes the last
    // value: {a:1, b:2, a:3} gives a=3, b=2.
    for (const auto& [name, value] : members) {
        record->Set(name, value);
    }
    return Boxed(std::move(record));
}

// The case numbers are positions in Boxed::Storage. Inserting or reordering an alternative there
// means changing this switch and each index 11, 12 and 13 used in this file.
BoxedKind Boxed::Kind() const noexcept {
    switch (value_.index()) {
    case 0:
        return BoxedKind::Null;
    case 1:
        return BoxedKind::Bool;
    case 2:
        return BoxedKind::Int32;
    case 3:
        return BoxedKind::Int64;
    case 4:
        return BoxedKind::Float;
    case 5:
        return BoxedKind::Double;
    case 6:
        return BoxedKind::Text;
    case 7:
        return BoxedKind::Vector2;
    case 8:
        return BoxedKind::Vector3;
    case 9:
        return BoxedKind::Vector4;
    case 10:
        return BoxedKind::Quaternion;
    case 11:
        // Lists and arrays share one alternative; only the flag set at boxing tells them apart.
        return std::get<11>(value_)->IsArray() ? BoxedKind::Array : BoxedKind::List;
    case 12:
        return BoxedKind::Record;
    default:
        return BoxedKind::Other;
    }
}

std::string Boxed::TypeName() const {
    switch (Kind()) {
    case BoxedKind::Null:
        return "null";
    case BoxedKind::Bool:
        return std::string(BoxedTypeNameOf<bool>());
    case BoxedKind::Int32:
        return std::string(BoxedTypeNameOf<std::int32_t>());
    case BoxedKind::Int64:
        return std::string(BoxedTypeNameOf<std::int64_t>());
    case BoxedKind::Float:
        return std::string(BoxedTypeNameOf<float>());
    case BoxedKind::Double:
        return std::string(BoxedTypeNameOf<double>());
    case BoxedKind::Text:
        return std::string(BoxedTypeNameOf<std::string>());
    case BoxedKind::Vector2:
        return std::string(BoxedTypeNameOf<Vector2>());
    case BoxedKind::Vector3:
        return std::string(BoxedTypeNameOf<Vector3>());
    case BoxedKind::Vector4:
        return std::string(BoxedTypeNameOf<Vector4>());
    case BoxedKind::Quaternion:
        return std::string(BoxedTypeNameOf<Quaternion>());
    case BoxedKind::List:
        // The element name is the one stored at boxing, not read from the items, so an empty list
        // still reports, say, List<Int32>.
        return "List<" + std::get<11>(value_)->ElementTypeName() + ">";
    case BoxedKind::Array:
        return std::get<11>(value_)->ElementTypeName() + "[]";
    case BoxedKind::Record:
        return std::get<12>(value_)->TypeName();
    case BoxedKind::Other:
        return std::get<13>(value_)->TypeName();
    }
    return "null";
}

bool Boxed::IsNumber() const noexcept {
    const BoxedKind kind = Kind();
    return kind == BoxedKind::Int32 || kind == BoxedKind::Int64 || kind == BoxedKind::Float ||
           kind == BoxedKind::Double;
}

double Boxed::ToDouble() const {
    switch (Kind()) {
    case BoxedKind::Int32:
        return std::get<std::int32_t>(value_);
    case BoxedKind::Int64:
        // A double holds integers exactly only up to 2^53, so larger values may be rounded:
        // 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(std::get<std::int64_t>(value_));
    case BoxedKind::Float:
        return std::get<float>(value_);
    case BoxedKind::Double:
        return std::get<double>(value_);
    case BoxedKind::Null:
        // Does not fall through to default, since the call never returns. Null gets its own
        // exception type, while booleans and text end in the cast error.
        detail::ThrowBoxedNull("Double");
    default:
        detail::ThrowBoxedCast(TypeName(), "Double");
    }
}

bool Boxed::IsSequence() const noexcept {
    return value_.index() == 11;
}

std::size_t Boxed::SequenceCount() const {
    if (!IsSequence()) {
        detail::ThrowBoxedCast(TypeName(), "List");
    }
    return std::get<11>(value_)->Count();
}

Boxed Boxed::SequenceAt(std::size_t index) const {
    if (!IsSequence()) {
        detail::ThrowBoxedCast(TypeName(), "List");
    }
    // At checks the range and boxes the element anew, so assigning to the returned Boxed leaves
    // the vector unchanged.
    return std::get<11>(value_)->At(index);
}

const std::string& Boxed::SequenceElementType() const {
    if (!IsSequence()) {
        detail::ThrowBoxedCast(TypeName(), "List");
    }
    return std::get<11>(value_)->ElementTypeName();
}

const std::shared_ptr<BoxedRecord>& Boxed::AsRecord() const noexcept {
    // An empty pointer that outlives the call, so the method can return a reference even when
    // there is no record.
    static const std::shared_ptr<BoxedRecord> none;
    const auto* record = std::get_if<std::shared_ptr<BoxedRecord>>(&value_);
    return record != nullptr ? *record : none;
}

// Const applies to the Boxed, not to the record: the record is shared, so changes made through the
// result show in every Boxed that refers to it.
BoxedRecord& Boxed::GetRecord() const {
    if (const auto& record = AsRecord()) {
        return *record;
    }
    if (IsNull()) {
        detail::ThrowBoxedNull("Record");
    }
    detail::ThrowBoxedCast(TypeName(), "Record");
}

std::string Boxed::ToString() const {
    return std::visit(
        [this](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // Booleans take this branch as well, since bool is an arithmetic type.
                return {};
            } else if constexpr (std::is_arithmetic_v<T>) {
                return ToInvariantString(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const detail::BoxedOther>>) {
                return v->ToString();
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const detail::BoxedSequence>> ||
                                 std::is_same_v<T, std::shared_ptr<BoxedRecord>>) {
                // Contents are not printed, so a record that holds itself cannot cause endless
                // recursion.
                return TypeName();
            } else {
                return v.ToString();
            }
        },
        value_);
}

bool operator==(const Boxed& a, const Boxed& b) noexcept {
    // This check also protects the std::get<T> below, which would throw on a different alternative
    // and end the program, as the operator is noexcept.
    if (a.value_.index() != b.value_.index()) {
        return false;
    }
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.value_);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_floating_point_v<T>) {
                return RealEquals(x, y);
            } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                                 std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
                return x.Equals(y);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const detail::BoxedSequence>>) {
                // Identity is the address of the vector, not of its wrapper, so one vector boxed
                // twice as a list is equal, but boxed once as a list and once as an array is not.
                return x->Identity() == y->Identity() && x->IsArray() == y->IsArray();
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const detail::BoxedOther>>) {
                // A wrapped type's own == may throw, which must not leave this noexcept operator;
                // such a pair counts as unequal.
                try {
                    return x->Equals(*y);
                } catch (...) {
                    return false;
                }
            } else {
                // Booleans, integers and text by value; records by identity (shared_ptr equality).
                return x == y;
            }
        },
        a.value_);
}

// Linear search by exact name. The pointer leads into members_, so a later Set that appends a
// member can invalidate it.
const Boxed* BoxedRecord::Find(std::string_view name) const noexcept {
    for (const Member& member : members_) {
        if (member.name == name) {
            return &member.value;
        }
    }
    return nullptr;
}

Boxed* BoxedRecord::Find(std::string_view name) noexcept {
    for (Member& member : members_) {
        if (member.name == name) {
            return &member.value;
        }
    }
    return nullptr;
}

const Boxed& BoxedRecord::Get(std::string_view name) const {
    if (const Boxed* value = Find(name)) {
        return *value;
    }
    throw KeyNotFoundException("The record of type '" + typeName_ + "' has no member '" + std::string(name) +
                               "'.");
}

void BoxedRecord::Set(std::string_view name, Boxed value) {
    // Overwriting in place keeps the member's position, and so the record's order.
    if (Boxed* existing = Find(name)) {
        *existing = std::move(value);
        return;
    }
    // The value arrives as a copy of its own, so passing one of this record's members stays valid
    // even if the vector reallocates here.
    members_.push_back(Member{std::string(name), std::move(value)});
}

} // namespace engine
