// DataModel: a data asset that groups members (properties, collection properties, events) that belong
// together. GUIDs, never positions or names, tie together member lookup, per-object copies of a model
// with re-pointing of handles (binding), and the model's saved state: the values of its saving members
// as (member GUID, value) records.
//
// File form (CONTENT-FORMAT.md): the model with its members as sub-assets, each with a "_guid":
//
//     {"$type": "quorvel.MVVM.Runtime.DataModel", "$guid": "…", "_guid": "…",
//      "_members": ["#Money", "#Buy"],
//      "$subAssets": [
//          {"$type": "quorvel.MVVM.Runtime.Members.IntProperty", "$name": "Money", "_guid": "…",
//           "_value": 0, "_defaultValue": 0, "_saveState": true},
//          {"$type": "quorvel.MVVM.Runtime.VoidEvent", "$name": "Buy", "_guid": "…"}]}
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "framework/core/GUIDField.h"
#include "framework/mvvm/DataModelMember.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::MVVM::Runtime {

template <class T> class Property;
class DataModelMemberReference;
class IValueProvider;

namespace detail {
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};
} // namespace detail

class DataModel : public engine::DataAsset {
    QV_REFLECT();

public:
    // One member's saved state: what a save file holds per member.
    struct MemberSave {
        std::string guid;
        engine::Boxed data;
    };

    // Member GUID -> state, in insertion order; reused by every save and restore of its model.
    class SerializedData {
    public:
        void Clear();
        // Throws engine::DuplicateKeyException when the GUID is already there.
        void Add(std::string guid, engine::Boxed data);
        bool ContainsKey(std::string_view guid) const { return index_.find(guid) != index_.end(); }
        bool TryGetValue(std::string_view guid, engine::Boxed& data) const;
        std::size_t Count() const { return entries_.size(); }
        const std::vector<std::pair<std::string, engine::Boxed>>& Entries() const { return entries_; }

        // One record per entry, in map order.
        std::vector<MemberSave> ToSave() const;
        // Clears, then adds each record (a GUID given twice is an engine::DuplicateKeyException).
        void FromSave(std::span<const MemberSave> records);

    private:
        std::vector<std::pair<std::string, engine::Boxed>> entries_;
        std::unordered_map<std::string, std::size_t, detail::StringHash, std::equal_to<>> index_;
    };

    // The GUID lookup map of a model, filled at the first lookup.
    class MembersAccessCache {
    public:
        MembersAccessCache() = default;
        explicit MembersAccessCache(const DataModel& model) : _model(&model), valid_(true) {}

        bool IsValid() const { return valid_; }
        bool IsDirty() const { return dirty_; }
        void MarkDirty() { dirty_ = true; }
        // The first member with that exact GUID.
        DataModelMember* Find(std::string_view guid);

    private:
        void Fill();

        std::unordered_map<std::string, DataModelMember*, detail::StringHash, std::equal_to<>> _membersGUIDs;
        const DataModel* _model = nullptr;
        bool valid_ = false;
        bool dirty_ = true;
    };

    // The view of one bindable field that binding works on.
    class IMemberReference {
    public:
        virtual ~IMemberReference() = default;
        // Whether the field may stay without member.
        virtual bool AllowNull() const = 0;
        virtual IDataModelMember* Get() const = 0;
        virtual void Set(IDataModelMember* member) = 0;
    };

    // A handle.
    class DefualtReference final : public IMemberReference {
    public:
        explicit DefualtReference(DataModelMemberReference& reference) : _reference(&reference) {}
        bool AllowNull() const override { return false; }
        IDataModelMember* Get() const override;
        void Set(IDataModelMember* member) override;

    private:
        DataModelMemberReference* _reference;
    };

    // A value provider: its handle in property mode, nothing (and no member needed) in value mode.
    class ValueProviderReference final : public IMemberReference {
    public:
        explicit ValueProviderReference(IValueProvider& provider);
        bool AllowNull() const override { return !_inPropertyMode; }
        IDataModelMember* Get() const override;
        void Set(IDataModelMember* member) override;

    private:
        Property<void>* _property = nullptr;
        bool _inPropertyMode = false;
    };

    // Anything else: every operation fails with the one error below.
    class InvalidReference final : public IMemberReference {
    public:
        bool AllowNull() const override { throw Error(); }
        IDataModelMember* Get() const override { throw Error(); }
        void Set(IDataModelMember*) override { throw Error(); }

        // "Invalid data model member reference exception".
        static const engine::InvalidOperationException& Error();
    };

    // The members in list order (an absent entry reads as null).
    class MemberIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = DataModelMember*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = DataModelMember*;

        MemberIterator() = default;
        explicit MemberIterator(std::vector<engine::Ref<DataModelMember>>::const_iterator it) : it_(it) {}
        DataModelMember* operator*() const { return it_->Get(); }
        MemberIterator& operator++() {
            ++it_;
            return *this;
        }
        MemberIterator operator++(int) {
            MemberIterator old = *this;
            ++it_;
            return old;
        }
        friend bool operator==(const MemberIterator&, const MemberIterator&) = default;

    private:
        std::vector<engine::Ref<DataModelMember>>::const_iterator it_;
    };

    // Starts with GUIDField::Default.
    DataModel();
    ~DataModel() override;

    const std::string& GUID() const { return _guid.Value(); }
    // Sets a designer-chosen identifier.
    void SetGUID(std::string guid) { _guid.SetUserDefinedID(std::move(guid)); }
    Core::Runtime::GUIDField& GuidField() { return _guid; }
    const Core::Runtime::GUIDField& GuidField() const { return _guid; }

    MemberIterator begin() const { return MemberIterator(_members.begin()); }
    MemberIterator end() const { return MemberIterator(_members.end()); }
    int MemberCount() const { return static_cast<int>(_members.size()); }
    DataModelMember* MemberAt(int index) const;

    // Filling in code (tools, tests, run-time models): takes ownership of the member as a sub-asset,
    // appends it and points it back at this model.
    DataModelMember& AddMember(std::unique_ptr<DataModelMember> member);
    template <class M> M& AddMember(std::string name) {
        auto member = std::make_unique<M>();
        member->SetName(std::move(name));
        M& added = *member;
        AddMember(std::move(member));
        return added;
    }
    // Appends an entry without taking ownership (null makes an absent entry).
    void AddMemberEntry(DataModelMember* member);

    // The member with that GUID (exact, case-sensitive), through the lookup map.
    bool TryGetMember(std::string_view guid, DataModelMember*& member) const;
    template <class M> bool TryGetMember(std::string_view guid, M*& member) const {
        DataModelMember* found = nullptr;
        member = TryGetMember(guid, found) ? dynamic_cast<M*>(found) : nullptr;
        return member != nullptr;
    }
    // True when every given member's GUID is found here (true for none given; false for a null entry).
    bool ContainsMembersWithGUIDs(std::span<const IDataModelMember* const> members) const;

    // Copies made by Clone.
    bool Cloned() const { return _clonedFrom.Get() != nullptr; }
    DataModel* ClonedFromModel() const { return _clonedFrom.Get(); }
    // True when this is `source` or was copied from it, directly or through copies of copies.
    bool ClonedFrom(const DataModel* source) const;

    // A copy with the same model GUID and copies of every member (same GUIDs and values, no
    // subscribers), which it owns. The copy is a run-time object of the engine's store
    // (engine::Destroy frees it with its members).
    DataModel* Clone() const;
    // Points every reference at the member of this model with the same GUID. Fails, with the reference
    // that failed and those after it left as they were, for a null reference ("Member refernece can't
    // be null"), a reference without member that may not stay without one ("Member reference can't be
    // null") and a GUID this model lacks ("Member with guid {0} not presented in {1}").
    void Bind(std::span<IMemberReference* const> references);
    void Bind(std::initializer_list<IMemberReference*> references) {
        Bind(std::span<IMemberReference* const>(references.begin(), references.size()));
    }
    DataModel* CloneAndBind(std::span<IMemberReference* const> references) const;
    DataModel* CloneAndBind(std::initializer_list<IMemberReference*> references) const {
        return CloneAndBind(std::span<IMemberReference* const>(references.begin(), references.size()));
    }

    // The state of the saving members, in member order. A collection's data is its live list.
    std::vector<MemberSave> GetState();
    // Writes each saving member from its record, or its default when the records have none (changes
    // notify). A record of the wrong type is an engine::InvalidCastException; members before it keep
    // what was written.
    void SetState(std::span<const MemberSave> state);
    void SetDefaultState();
    // GetState as a JSON array of {"guid", "data"} objects, indented by 2 when prettyPrint is set.
    std::string SerializeAsJSON(bool prettyPrint);

protected:
    // Points the members back at this model, checks that they are this file's own and that the file gave
    // the model and its members their "_guid".
    void OnAfterLoad() override;

private:
    DataModelMember* Lookup(std::string_view guid) const;

    Core::Runtime::GUIDField _guid;
    std::vector<engine::Ref<DataModelMember>> _members;
    engine::Ref<DataModel> _clonedFrom;
    mutable MembersAccessCache _membersCache;
    SerializedData _dataPackedForSerialization;
    std::string generatedGuid_;
};

} // namespace quorvel::MVVM::Runtime
