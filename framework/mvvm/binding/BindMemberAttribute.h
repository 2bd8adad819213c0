// BindMemberAttribute: marks a declared field of a bindable class for reflection binding. The mark is
// made from the field's member pointer, so it knows how to read the field's handles:
//
//     QV_TYPE(MyView, "Game.MyView")
//         .Field("_money", &Self::_money).Attribute(BindMemberAttribute::For(&Self::_money));
//
// A field that is a handle or a value provider gives its reference; an array, std::array or std::vector
// of them gives one per element in order; a pointer (raw or unique) to one gives its reference, or the
// invalid reference when null, which makes binding fail. Fields of any other type give nothing.
#pragma once

#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelMemberReference.h"
#include "framework/mvvm/ValueProvider.h"
#include "framework/mvvm/binding/IDataModelBindable.h"

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace quorvel::MVVM::Runtime {

namespace detail {

template <class T>
concept BindableValue =
    std::is_base_of_v<DataModelMemberReference, T> || std::is_base_of_v<IValueProvider, T>;

template <class T> struct BindableElement {
    static constexpr bool value = BindableValue<T>;
    static void Collect(T& item, MemberReferences& out) {
        if constexpr (std::is_base_of_v<DataModelMemberReference, T>) {
            out.push_back(std::make_unique<DataModel::DefualtReference>(item));
        } else {
            out.push_back(std::make_unique<DataModel::ValueProviderReference>(item));
        }
    }
};
template <class T> struct BindablePointer {
    static constexpr bool value = BindableValue<T>;
    static void Collect(T* item, MemberReferences& out) {
        if (item == nullptr) {
            out.push_back(std::make_unique<DataModel::InvalidReference>());
        } else {
            BindableElement<T>::Collect(*item, out);
        }
    }
};

// Element of a field or of a sequence: a bindable value, or a pointer to one.
template <class T> struct BindableItem : BindableElement<T> {};
template <class T> struct BindableItem<T*> : BindablePointer<T> {
    static void Collect(T*& item, MemberReferences& out) { BindablePointer<T>::Collect(item, out); }
};
template <class T> struct BindableItem<std::unique_ptr<T>> : BindablePointer<T> {
    static void Collect(std::unique_ptr<T>& item, MemberReferences& out) {
        BindablePointer<T>::Collect(item.get(), out);
    }
};

template <class M> struct IsSequenceField : std::false_type {};
template <class E, class A> struct IsSequenceField<std::vector<E, A>> : std::true_type {};
template <class E, std::size_t N> struct IsSequenceField<std::array<E, N>> : std::true_type {};

template <class M> void CollectField(void* field, MemberReferences& out) {
    M& value = *static_cast<M*>(field);
    auto each = [&out](auto& sequence) {
        using E = std::remove_reference_t<decltype(*std::begin(sequence))>;
        if constexpr (BindableItem<E>::value) {
            for (auto& item : sequence) {
                BindableItem<E>::Collect(item, out);
            }
        }
    };
    if constexpr (std::is_array_v<M>) {
        each(value);
    } else if constexpr (IsSequenceField<M>::value) {
        each(value);
    } else if constexpr (BindableItem<M>::value) {
        BindableItem<M>::Collect(value, out);
    }
}

} // namespace detail

class BindMemberAttribute {
public:
    using Collector = void (*)(void* field, MemberReferences& out);

    template <class M, class C> static BindMemberAttribute For(M C::*) {
        return BindMemberAttribute(&detail::CollectField<std::remove_cv_t<M>>, typeid(M));
    }

    // The field's declared type.
    std::type_index Type() const { return type_; }
    // Appends the references held by the field stored at `field`.
    void Collect(void* field, MemberReferences& out) const { collect_(field, out); }

private:
    BindMemberAttribute(Collector collect, std::type_index type) : collect_(collect), type_(type) {}

    Collector collect_;
    std::type_index type_;
};

} // namespace quorvel::MVVM::Runtime
