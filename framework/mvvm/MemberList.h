// The live list of a collection member: the items and a modification count, shared so that a caller
// (or a saved state) that keeps the list keeps the very object the member changes, and so that the old
// list outlives its replacement for the callbacks that receive it. Enumeration is checked: changing the
// list while walking it fails on the next step instead of walking moved or freed memory.
//
// File form of a list field: a list of items (null is empty).
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::MVVM::Runtime {

template <class T> struct MemberList {
    MemberList() = default;
    explicit MemberList(std::vector<T> values) : items(std::move(values)) {}

    std::vector<T> items;
    // Raised by every change of the items; enumerators compare it.
    std::uint64_t version = 0;
};

// The end of a list enumeration.
struct ListEnd {};

// Walks a live list. Holds the list, so an enumeration that outlives a replacement of the member's list
// walks the old one, which nothing changes any more.
template <class T> class ListEnumerator {
public:
    using value_type = T;
    using reference = typename std::vector<T>::const_reference;
    using difference_type = std::ptrdiff_t;

    ListEnumerator() = default;
    explicit ListEnumerator(std::shared_ptr<const MemberList<T>> list)
        : list_(std::move(list)), version_(list_ ? list_->version : 0) {}

    reference operator*() const {
        Check();
        return list_->items[index_];
    }
    ListEnumerator& operator++() {
        Check();
        ++index_;
        return *this;
    }
    // The step test of a walk: fails when the list was changed since the walk began.
    friend bool operator!=(const ListEnumerator& it, ListEnd) {
        if (!it.list_) {
            return false;
        }
        it.Check();
        return it.index_ < it.list_->items.size();
    }
    friend bool operator==(const ListEnumerator& it, ListEnd end) { return !(it != end); }

private:
    void Check() const {
        if (list_->version != version_) {
            throw engine::InvalidOperationException(std::string(engine::ErrorText::CollectionModified));
        }
    }

    std::shared_ptr<const MemberList<T>> list_;
    std::uint64_t version_ = 0;
    std::size_t index_ = 0;
};

} // namespace quorvel::MVVM::Runtime

namespace engine {

// A shared live list held in a declared field. Copying makes a list of its own for the copy.
template <class T> struct FieldAdapter<std::shared_ptr<quorvel::MVVM::Runtime::MemberList<T>>> {
    using Shared = std::shared_ptr<quorvel::MVVM::Runtime::MemberList<T>>;

    static std::string Describe() { return FieldAdapter<std::vector<T>>::Describe(); }
    static void Read(Shared& value, const Json& json, ReadContext& ctx) {
        auto list = std::make_shared<quorvel::MVVM::Runtime::MemberList<T>>();
        FieldTypeOf<std::vector<T>>().Read(&list->items, json, ctx);
        value = std::move(list);
    }
    static Json Write(const Shared& value, WriteContext& ctx) {
        const std::vector<T> empty;
        return FieldTypeOf<std::vector<T>>().Write(value ? &value->items : &empty, ctx);
    }
    static void Copy(Shared& dst, const Shared& src, const CopyContext& ctx) {
        auto list = std::make_shared<quorvel::MVVM::Runtime::MemberList<T>>();
        if (src) {
            FieldTypeOf<std::vector<T>>().Copy(&list->items, &src->items, ctx);
        }
        dst = std::move(list);
    }
    static void VisitReferences(Shared& value, const ReferenceVisitor& visit) {
        if (value) {
            FieldTypeOf<std::vector<T>>().VisitReferences(&value->items, visit);
        }
    }
};

} // namespace engine
