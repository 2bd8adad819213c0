// DataModel: GUID lookup, copies, binding, saved state and its JSON form.
#include "framework/mvvm/DataModel.h"

#include "engine/app/Log.h"
#include "engine/assets/AssetCopy.h"
#include "engine/core/Format.h"
#include "engine/core/ObjectStore.h"
#include "framework/mvvm/DataModelMemberReference.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"

#include <nlohmann/json.hpp>

#include <cmath>

// Keeps a model's members reachable by GUID and carries their values through copies and saves.
// Lookups use a map that is filled on demand and marked dirty whenever an entry is appended. Clone
// gives the copied members the same GUIDs, which is what lets Bind take a handle to a source
// member and move it to its counterpart in the copy. GetState and SetState share one buffer that
// each empties first, and the JSON form is built from GetState's records. After loading, the
// model's GUID and the ownership of its members are checked as the members are pointed back at it.
QV_TYPE(quorvel::MVVM::Runtime::DataModel, "quorvel.MVVM.Runtime.DataModel")
    .Module("quorvel.MVVM.Runtime")
    .Base<engine::DataAsset>()
    .Field("_guid", &Self::_guid)
    .Field("_members", &Self::_members);

namespace quorvel::MVVM::Runtime {

// ---- SerializedData

void DataModel::SerializedData::Clear() {
    // Both containers are emptied together because index_ holds positions in entries_; a position
    // left behind would refer to a missing or different entry.
    entries_.clear();
    index_.clear();
}

void DataModel::SerializedData::Add(std::string guid, engine::Boxed data) {
    if (index_.find(guid) != index_.end()) {
        throw engine::DuplicateKeyException(std::string(engine::ErrorText::DuplicateKey) + " Key: " + guid);
    }
    // The current size is the position the new entry is about to take, so the third GUID is stored
    // with 2. This has to precede the append, which moves the guid string away.
    index_.emplace(guid, entries_.size());
    entries_.emplace_back(std::move(guid), std::move(data));
}

// A miss leaves data untouched, so callers must go by the return value.
bool DataModel::SerializedData::TryGetValue(std::string_view guid, engine::Boxed& data) const {
    const auto it = index_.find(guid);
    if (it == index_.end()) {
        return false;
    }
    data = entries_[it->second].second;
    return true;
}

std::vector<DataModel::MemberSave> DataModel::SerializedData::ToSave() const {
    std::vector<MemberSave> records;
    records.reserve(entries_.size());
    for (const auto& [guid, data] : entries_) {
        records.push_back({guid, data});
    }
    return records;
}

void DataModel::SerializedData::FromSave(std::span<const MemberSave> records) {
    Clear();
    // A repeated GUID throws partway through, with the earlier records already added. SetState
    // calls this before it writes to any member, so the members are still unchanged then.
    for (const MemberSave& record : records) {
        Add(record.guid, record.data);
    }
}

// ---- MembersAccessCache

DataModelMember* DataModel::MembersAccessCache::Find(std::string_view guid) {
    // Filling waits for the first lookup after a change, so appending ten members in a row costs
    // one pass over the list instead of ten.
    if (dirty_) {
        Fill();
    }
    const auto it = _membersGUIDs.find(guid);
    return it == _membersGUIDs.end() ? nullptr : it->second;
}

void DataModel::MembersAccessCache::Fill() {
    _membersGUIDs.clear();
    if (_model != nullptr) {
        for (DataModelMember* member : *_model) {
            if (member == nullptr) {
                continue;
            }
            // emplace does not replace an existing key, so the first member in list order wins. A
            // later duplicate stays in the list and is still iterated, but cannot be found by
            // GUID.
            if (!_membersGUIDs.emplace(member->GUID(), member).second) {
                engine::Log::Error(engine::Format("Multiple members with guid {0} in model {1}",
                                                  member->GUID(), _model->ToString()));
            }
        }
    }
    dirty_ = false;
}

// ---- References

IDataModelMember* DataModel::DefualtReference::Get() const {
    return _reference->Reference();
}

void DataModel::DefualtReference::Set(IDataModelMember* member) {
    _reference->SetReference(member);
}

// The mode is read once, here: _property is set exactly when _inPropertyMode is true, which lets
// Get and Set use it without a null test. A later change of the provider's mode does not reach
// this reference.
DataModel::ValueProviderReference::ValueProviderReference(IValueProvider& provider)
    : _property(provider.InPropertyMode() ? &provider.PropertyHandle() : nullptr),
      _inPropertyMode(provider.InPropertyMode()) {}

IDataModelMember* DataModel::ValueProviderReference::Get() const {
    // In value mode this null goes together with AllowNull() being true, so Bind passes over the
    // provider.
    return _inPropertyMode ? _property->Reference() : nullptr;
}

void DataModel::ValueProviderReference::Set(IDataModelMember* member) {
    if (_inPropertyMode) {
        _property->SetReference(member);
    }
}

const engine::InvalidOperationException& DataModel::InvalidReference::Error() {
    // Built at the first call and shared afterwards; each throw copies it, so handlers do not
    // receive this object itself.
    static const engine::InvalidOperationException error("Invalid data model member reference exception");
    return error;
}

// ---- DataModel

DataModel::DataModel() : _guid(Core::Runtime::GUIDField::Default()), generatedGuid_(_guid.Guid()) {}

DataModel::~DataModel() = default;

// An index within range can still give null, for an absent entry.
DataModelMember* DataModel::MemberAt(int index) const {
    if (index < 0 || index >= MemberCount()) {
        throw engine::ArgumentOutOfRangeException(std::string(engine::ErrorText::ListIndexOutOfRange),
                                                  "index");
    }
    return _members[static_cast<std::size_t>(index)].Get();
}

DataModelMember& DataModel::AddMember(std::unique_ptr<DataModelMember> member) {
    if (!member) {
        throw engine::ArgumentNullException(std::string(engine::ErrorText::ArgumentNull), "member");
    }
    auto* added = static_cast<DataModelMember*>(AddSubAsset(std::move(member)));
    // The member knows its model and is listed before it is enabled, so whatever runs on enabling
    // finds both in place.
    added->SetModel(this);
    AddMemberEntry(added);
    if (IsEnabled()) {
        engine::EnableAsset(*added);
    }
    return *added;
}

void DataModel::AddMemberEntry(DataModelMember* member) {
    _members.emplace_back(member);
    // Without this, a map filled by an earlier lookup would go on missing the new entry.
    _membersCache.MarkDirty();
}

DataModelMember* DataModel::Lookup(std::string_view guid) const {
    // The cache has no model until the first lookup ties it to this one. Clone resets the copy's
    // cache, so the copy gets here too and indexes its own members rather than the source's.
    if (!_membersCache.IsValid()) {
        _membersCache = MembersAccessCache(*this);
    }
    return _membersCache.Find(guid);
}

bool DataModel::TryGetMember(std::string_view guid, DataModelMember*& member) const {
    member = Lookup(guid);
    return member != nullptr;
}

bool DataModel::ContainsMembersWithGUIDs(std::span<const IDataModelMember* const> members) const {
    for (const IDataModelMember* member : members) {
        // Only GUIDs are compared, so a member of the source model counts as contained in its
        // clone.
        if (member == nullptr || Lookup(member->GUID()) == nullptr) {
            return false;
        }
    }
    return true;
}

bool DataModel::ClonedFrom(const DataModel* source) const {
    // With B cloned from A and C from B, asking C about A visits C, B and then A and gives true. A
    // null source matches no model and gives false.
    for (const DataModel* model = this; model != nullptr; model = model->_clonedFrom.Get()) {
        if (model == source) {
            return true;
        }
    }
    return false;
}

DataModel* DataModel::Clone() const {
    std::unique_ptr<engine::DataAsset> made = engine::CopyAsset(*this);
    auto* copy = static_cast<DataModel*>(made.get());
    // Drops entries that could still refer to the source's members; the loop below refills the
    // list with the copy's own. The cache is reset for the same reason, as it may point at the
    // source model.
    copy->_members.clear();
    copy->_membersCache = MembersAccessCache();
    copy->_clonedFrom = engine::Ref<DataModel>(const_cast<DataModel*>(this));
    for (DataModelMember* member : *this) {
        if (member == nullptr) {
            // Absent entries are carried over so that each member keeps its index from the source.
            copy->AddMemberEntry(nullptr);
            continue;
        }
        std::unique_ptr<engine::DataAsset> memberCopy = engine::CopyAsset(*member);
        // A unique_ptr to the base does not convert to one of the derived class, so ownership is
        // released here and taken up again on the next line.
        auto* typed = static_cast<DataModelMember*>(memberCopy.release());
        copy->AddMember(std::unique_ptr<DataModelMember>(typed));
    }
    // Ownership passes to the object store; the raw pointer copy is used from here on because made
    // has been moved from.
    engine::AdoptObject(std::move(made));
    // Members are enabled before the model, so they are ready when its turn comes.
    for (engine::DataAsset* sub : copy->SubAssets()) {
        engine::EnableAsset(*sub);
    }
    engine::EnableAsset(*copy);
    return copy;
}

void DataModel::Bind(std::span<IMemberReference* const> references) {
    for (IMemberReference* reference : references) {
        if (reference == nullptr) {
            throw engine::NullReferenceException("Member refernece can't be null");
        }
        IDataModelMember* member = reference->Get();
        if (member == nullptr) {
            if (!reference->AllowNull()) {
                throw engine::NullReferenceException("Member reference can't be null");
            }
            continue;
        }
        // The current member supplies only its GUID: a handle on the source's member with GUID g
        // is moved to this model's member with g. A handle already bound here finds the same GUID
        // again, so binding twice does no harm.
        DataModelMember* found = Lookup(member->GUID());
        if (found == nullptr) {
            throw engine::KeyNotFoundException(
                engine::Format("Member with guid {0} not presented in {1}", member->GUID(), ToString()));
        }
        reference->Set(found);
    }
}

DataModel* DataModel::CloneAndBind(std::span<IMemberReference* const> references) const {
    DataModel* copy = Clone();
    copy->Bind(references);
    return copy;
}

std::vector<DataModel::MemberSave> DataModel::GetState() {
    _dataPackedForSerialization.Clear();
    for (DataModelMember* member : *this) {
        // An absent entry has no state to save.
        if (member == nullptr || !member->SaveState()) {
            continue;
        }
        // Tested before Add, which would throw on the second use of a GUID and abandon the whole
        // save; this way only the later member is left out.
        if (_dataPackedForSerialization.ContainsKey(member->GUID())) {
            engine::Log::Error(
                engine::Format("Duplicate guid for member {0} with guid {1}. Its state won't be serialized",
                               member->ToString(), member->GUID()));
            continue;
        }
        _dataPackedForSerialization.Add(member->GUID(), member->State());
    }
    // The result is separate from the buffer, which the next save or restore empties.
    return _dataPackedForSerialization.ToSave();
}

void DataModel::SetState(std::span<const MemberSave> state) {
    _dataPackedForSerialization.FromSave(state);
    for (DataModelMember* member : *this) {
        // Members that do not save keep their current value, even under SetDefaultState.
        if (member == nullptr || !member->SaveState()) {
            continue;
        }
        engine::Boxed value;
        // If the records cover A and B but not C, C goes back to its default instead of keeping
        // its present value. Records whose GUID belongs to no saving member are simply not read.
        if (!_dataPackedForSerialization.TryGetValue(member->GUID(), value)) {
            value = member->DefaultState();
        }
        member->SetState(value);
    }
}

void DataModel::SetDefaultState() {
    // With no records every lookup misses, so each saving member receives its default.
    SetState({});
}

namespace {

engine::Json RealToJson(double value, bool single) {
    // JSON has no literals for NaN and the infinities, and the library would write them as null,
    // so they are passed on as strings.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    if (single) {
        // The shortest digits of the float (0.1f as 0.1, not 0.10000000149011612).
        double shortest = 0;
        engine::TryParse(engine::ToInvariantString(static_cast<float>(value)), shortest);
        return shortest;
    }
    return value;
}

engine::Json BoxedToJson(const engine::Boxed& value) {
    using engine::BoxedKind;
    switch (value.Kind()) {
    case BoxedKind::Null:
        return nullptr;
    case BoxedKind::Bool:
        return value.Get<bool>();
    case BoxedKind::Int32:
        return value.Get<std::int32_t>();
    case BoxedKind::Int64:
        return value.Get<std::int64_t>();
    case BoxedKind::Float:
        return RealToJson(value.Get<float>(), true);
    case BoxedKind::Double:
        return RealToJson(value.Get<double>(), false);
    case BoxedKind::Text:
        return value.Get<std::string>();
    case BoxedKind::Vector2: {
        const auto& v = value.Get<engine::Vector2>();
        // The library turns a brace list of pairs that each start with a string into an object,
        // not an array.
        return engine::Json{{"x", RealToJson(v.x, true)}, {"y", RealToJson(v.y, true)}};
    }
    case BoxedKind::Vector3: {
        const auto& v = value.Get<engine::Vector3>();
        return engine::Json{
            {"x", RealToJson(v.x, true)}, {"y", RealToJson(v.y, true)}, {"z", RealToJson(v.z, true)}};
    }
    case BoxedKind::Vector4: {
        const auto& v = value.Get<engine::Vector4>();
        return engine::Json{{"x", RealToJson(v.x, true)},
                            {"y", RealToJson(v.y, true)},
                            {"z", RealToJson(v.z, true)},
                            {"w", RealToJson(v.w, true)}};
    }
    case BoxedKind::Quaternion: {
        const auto& q = value.Get<engine::Quaternion>();
        return engine::Json{{"x", RealToJson(q.x, true)},
                            {"y", RealToJson(q.y, true)},
                            {"z", RealToJson(q.z, true)},
                            {"w", RealToJson(q.w, true)}};
    }
    case BoxedKind::List:
    case BoxedKind::Array: {
        // Starting from an explicit array makes an empty sequence print as [], where a
        // default-constructed value would print null. Elements may themselves be sequences or
        // records, hence the recursion.
        engine::Json items = engine::Json::array();
        for (std::size_t i = 0; i < value.SequenceCount(); ++i) {
            items.push_back(BoxedToJson(value.SequenceAt(i)));
        }
        return items;
    }
    case BoxedKind::Record: {
        engine::Json fields = engine::Json::object();
        for (const engine::BoxedRecord::Member& member : value.GetRecord().Members()) {
            fields[member.name] = BoxedToJson(member.value);
        }
        return fields;
    }
    // Other kinds are reduced to their text, so a reader of the JSON sees a string.
    case BoxedKind::Other:
        return value.ToString();
    }
    return nullptr;
}

} // namespace

std::string DataModel::SerializeAsJSON(bool prettyPrint) {
    engine::Json records = engine::Json::array();
    for (const MemberSave& record : GetState()) {
        engine::Json entry = engine::Json::object();
        entry["guid"] = record.guid;
        entry["data"] = BoxedToJson(record.data);
        records.push_back(std::move(entry));
    }
    // dump throws when a string is not valid UTF-8, so such text in a member's state ends the
    // export.
    return prettyPrint ? records.dump(2) : records.dump();
}

void DataModel::OnAfterLoad() {
    // The constructor kept a copy of the GUID it generated. Finding that same value after loading,
    // with no user-defined identifier in use, shows that the file supplied none.
    if (!_guid.UsingUserDefinedId() && _guid.Guid() == generatedGuid_) {
        throw engine::Exception(
            "field '_guid': missing: a model needs a fixed GUID, or its saved state is lost at "
            "every start (for example \"_guid\": \"" +
            Core::Runtime::GUIDField::NewGUID() + "\")");
    }
    for (std::size_t i = 0; i < _members.size(); ++i) {
        DataModelMember* member = _members[i].Get();
        if (member == nullptr) {
            continue;
        }
        // Checked before SetModel, which would otherwise point another asset's member at this
        // model.
        if (member->MainAsset() != this) {
            throw engine::Exception(
                "field '_members[" + std::to_string(i) + "]': '" + member->Name() +
                "' is not a member of this model (members are sub-assets of their model's file)");
        }
        member->SetModel(this);
    }
}

} // namespace quorvel::MVVM::Runtime
