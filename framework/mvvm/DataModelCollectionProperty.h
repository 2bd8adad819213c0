// DataModelCollectionProperty<T>: a member that holds a list of T. Its value is the member's own live
// list (not a copy); item operations change that list and notify ItemAdded / ItemRemoved and then the
// change notification with old = new = the live list. Writing a whole list that differs from the current
// one puts a new list in place and notifies with (previous list, new list).
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/mvvm/MemberList.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::MVVM::Runtime {

namespace detail {
[[noreturn]] void ThrowListIndex(const char* paramName);
[[noreturn]] void ThrowInsertIndex();
[[noreturn]] void ThrowCopyTo(bool indexNegative);
[[noreturn]] void ThrowNullList();
} // namespace detail

template <class T>
class DataModelCollectionProperty : public GenericDataModelProperty<T>,
                                    public virtual IDataModelCollectionProperty<T> {
    QV_REFLECT();

public:
    using List = std::vector<T>;
    using ItemParam = ParamOf<T>;
    using Comparer = typename GenericDataModelProperty<T>::EqualityComparer;
    using ValueChangedCallback = typename IReadOnlyProperty<List>::ValueChangedCallback;
    using ValueChangedList = typename IReadOnlyProperty<List>::ValueChangedList;
    using ItemList = typename IDataModelCollectionProperty<T>::ItemList;

    // The live list. A reference stays valid until a whole-list write replaces the list; keep LiveList()
    // to hold on to it beyond that.
    const List& Value() const override { return _value->items; }
    const List& GetValue() const override { return _value->items; }
    std::shared_ptr<const List> LiveList() const {
        return std::shared_ptr<const List>(_value, &_value->items);
    }

    void SetValue(const List& values) override {
        if (SameItems(values)) {
            return;
        }
        std::shared_ptr<MemberList<T>> old = std::move(_value);
        _value = std::make_shared<MemberList<T>>(values);
        Notify(old->items);
    }
    void SetValueWithoutNotify(const List& values) override {
        _value = std::make_shared<MemberList<T>>(values);
    }

    ValueChangedList& ValueChanged() override { return _valueChanged; }
    ItemList& ItemAdded() override { return _itemAdded; }
    ItemList& ItemRemoved() override { return _itemRemoved; }

    void InvokeUpdate() override { NotifyInPlace(); }

    T Item(int index) const override {
        CheckIndex(index);
        return _value->items[static_cast<std::size_t>(index)];
    }
    // Stores and notifies, without an equality test and without item callbacks.
    void SetItem(int index, ItemParam value) override {
        CheckIndex(index);
        _value->items[static_cast<std::size_t>(index)] = value;
        ++_value->version;
        NotifyInPlace();
    }

    int IndexOf(ItemParam item) const override {
        const List& items = _value->items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (Comparer::Default().Equals(items[i], item)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    bool Contains(ItemParam item) const override { return IndexOf(item) >= 0; }
    int Count() const override { return static_cast<int>(_value->items.size()); }
    bool IsReadOnly() const override { return false; }

    // The item is copied first: it may be an element of this very list, which the change moves.
    void Add(ItemParam item) override {
        const T added = item;
        _value->items.push_back(added);
        ++_value->version;
        _itemAdded.Invoke(added);
        NotifyInPlace();
    }
    void Insert(int index, ItemParam item) override {
        if (index < 0 || index > Count()) {
            detail::ThrowInsertIndex();
        }
        const T added = item;
        _value->items.insert(_value->items.begin() + index, added);
        ++_value->version;
        _itemAdded.Invoke(added);
        NotifyInPlace();
    }
    // Removes the first equal item; false (and no callback) when there is none.
    bool Remove(ItemParam item) override {
        const int index = IndexOf(item);
        if (index < 0) {
            return false;
        }
        const T given = item;
        _value->items.erase(_value->items.begin() + index);
        ++_value->version;
        _itemRemoved.Invoke(given);
        NotifyInPlace();
        return true;
    }
    void RemoveAt(int index) override {
        CheckIndex(index);
        const T removed = TakeAt(index);
        _itemRemoved.Invoke(removed);
        NotifyInPlace();
    }
    // Removes from the last item to the first, each with its ItemRemoved, then one change notification
    // (also for an empty list).
    void Clear() override {
        for (int i = Count() - 1; i >= 0; --i) {
            CheckIndex(i);
            const T removed = TakeAt(i);
            _itemRemoved.Invoke(removed);
        }
        NotifyInPlace();
    }

    void CopyTo(std::span<T> array, int arrayIndex) const override {
        const List& items = _value->items;
        if (arrayIndex < 0) {
            detail::ThrowCopyTo(true);
        }
        if (array.size() < items.size() ||
            static_cast<std::size_t>(arrayIndex) > array.size() - items.size()) {
            detail::ThrowCopyTo(false);
        }
        std::copy(items.begin(), items.end(), array.begin() + arrayIndex);
    }

    ListEnumerator<T> begin() const override { return ListEnumerator<T>(_value); }
    ListEnd end() const { return {}; }

    // The live list itself (a saved state keeps it); a write must be a list of T and goes through
    // SetValue. None is an engine::ArgumentNullException, anything else an engine::InvalidCastException.
    engine::Boxed State() const override { return Box(_value); }
    void SetState(const engine::Boxed& state) override {
        if (state.IsNull()) {
            detail::ThrowNullList();
        }
        const std::shared_ptr<List>& list = state.Get<std::shared_ptr<List>>();
        // Hold the list: a callback could drop the last other reference to it.
        const std::shared_ptr<List> keep = list;
        SetValue(*keep);
    }
    engine::Boxed DefaultState() const override { return Box(_defaultValue); }

    const List& DefaultValue() const { return _defaultValue->items; }
    void SetDefaultValue(const List& values) { _defaultValue = std::make_shared<MemberList<T>>(values); }

    static void QvDeclare(engine::TypeBuilder<DataModelCollectionProperty>& builder) {
        engine::EnsureDeclared<GenericDataModelProperty<T>>();
        builder
            .Name("quorvel.MVVM.Runtime.DataModelCollectionProperty<" + MemberValueTraits<T>::TypeName() +
                  ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<GenericDataModelProperty<T>>()
            .Abstract()
            .Field("_value", &DataModelCollectionProperty::_value)
            .Field("_defaultValue", &DataModelCollectionProperty::_defaultValue);
    }

protected:
    DataModelCollectionProperty() { (void)declared_; }

private:
    static engine::Boxed Box(const std::shared_ptr<MemberList<T>>& list) {
        return engine::Boxed::List(std::shared_ptr<List>(list, &list->items),
                                   MemberValueTraits<T>::TypeName());
    }

    bool SameItems(const List& values) const {
        const List& items = _value->items;
        if (items.size() != values.size()) {
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!Comparer::Default().Equals(items[i], values[i])) {
                return false;
            }
        }
        return true;
    }

    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) {
            detail::ThrowListIndex("index");
        }
    }

    T TakeAt(int index) {
        List& items = _value->items;
        T removed = std::move(items[static_cast<std::size_t>(index)]);
        items.erase(items.begin() + index);
        ++_value->version;
        return removed;
    }

    void Notify(const List& old) {
        this->_voidValueChanged.Invoke();
        // Hold the current list: a callback may replace it while the others still read it.
        const std::shared_ptr<MemberList<T>> current = _value;
        _valueChanged.Invoke(old, current->items);
    }

    void NotifyInPlace() {
        const std::shared_ptr<MemberList<T>> current = _value;
        Notify(current->items);
    }

    static inline const bool declared_ = (engine::EnsureDeclared<DataModelCollectionProperty<T>>(), true);

    std::shared_ptr<MemberList<T>> _value = std::make_shared<MemberList<T>>();
    std::shared_ptr<MemberList<T>> _defaultValue = std::make_shared<MemberList<T>>();
    ValueChangedList _valueChanged;
    ItemList _itemAdded;
    ItemList _itemRemoved;
};

} // namespace quorvel::MVVM::Runtime
