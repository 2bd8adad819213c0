// The contracts shared by property members, property handles, LocalProperty<T> and ValueProvider<T>:
// IReadOnlyProperty<T> (a value and its (old, new) notification), IDataModelProperty<> (the untyped
// side: the value as a Boxed, the notification without arguments, a forced refresh),
// IDataModelProperty<T> (typed read and write), and the collection forms IDataModelCollectionProperty<>
// (a marker) and IDataModelCollectionProperty<T> (a property whose value is the live list, plus the list
// operations and the item notifications).
//
// `X<>` stands for the non-generic form of a family (`IDataModelProperty<>` beside
// `IDataModelProperty<int>`). Subscribing is Add/Remove on the engine::CallbackList a list accessor
// returns.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/CallbackList.h"
#include "framework/mvvm/MemberList.h"
#include "framework/mvvm/MemberValueTraits.h"

#include <span>
#include <vector>

namespace quorvel::MVVM::Runtime {

template <class T = void> class IDataModelProperty;
template <class T = void> class IDataModelCollectionProperty;

template <> class IDataModelProperty<void> {
public:
    using VoidValueChangedCallback = engine::Callback<void()>;
    using VoidValueChangedList = engine::CallbackList<void()>;

    virtual ~IDataModelProperty() = default;

    // The value as an untyped object, and a write of one (with the equality test and notification).
    virtual engine::Boxed ObjectValue() const = 0;
    virtual void SetObjectValue(const engine::Boxed& value) = 0;
    virtual VoidValueChangedList& VoidValueChanged() = 0;
    // Notifies as for a change, with old = new = the current value.
    virtual void InvokeUpdate() = 0;
};

template <class T> class IReadOnlyProperty {
public:
    using Param = ParamOf<T>;
    using ValueChangedCallback = engine::Callback<void(Param oldValue, Param newValue)>;
    using ValueChangedList = engine::CallbackList<void(Param, Param)>;

    virtual ~IReadOnlyProperty() = default;

    virtual const T& GetValue() const = 0;
    virtual ValueChangedList& ValueChanged() = 0;
};

template <class T>
class IDataModelProperty : public virtual IDataModelProperty<>, public virtual IReadOnlyProperty<T> {
public:
    using Param = ParamOf<T>;

    virtual const T& Value() const = 0;
    virtual void SetValue(Param value) = 0;
    // Stores the value without the equality test and without callbacks.
    virtual void SetValueWithoutNotify(Param value) = 0;
};

template <> class IDataModelCollectionProperty<void> {
public:
    virtual ~IDataModelCollectionProperty() = default;
};

// Indices are ints, as the game's list code uses them; an index outside the list is an
// engine::ArgumentOutOfRangeException raised before any callback.
template <class T>
class IDataModelCollectionProperty : public virtual IDataModelCollectionProperty<>,
                                     public virtual IDataModelProperty<std::vector<T>> {
public:
    using ItemParam = ParamOf<T>;
    using ItemAddedCallback = engine::Callback<void(ItemParam item)>;
    using ItemRemovedCallback = engine::Callback<void(ItemParam item)>;
    using ItemList = engine::CallbackList<void(ItemParam)>;

    virtual ItemList& ItemAdded() = 0;
    virtual ItemList& ItemRemoved() = 0;

    // The indexer.
    virtual T Item(int index) const = 0;
    virtual void SetItem(int index, ItemParam value) = 0;
    T operator[](int index) const { return Item(index); }

    virtual int IndexOf(ItemParam item) const = 0;
    virtual void Insert(int index, ItemParam item) = 0;
    virtual void RemoveAt(int index) = 0;
    virtual int Count() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void Add(ItemParam item) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(ItemParam item) const = 0;
    // Copies the items into `array` from `arrayIndex` on.
    virtual void CopyTo(std::span<T> array, int arrayIndex) const = 0;
    virtual bool Remove(ItemParam item) = 0;

    virtual ListEnumerator<T> begin() const = 0;
    ListEnd end() const { return {}; }
};

} // namespace quorvel::MVVM::Runtime
