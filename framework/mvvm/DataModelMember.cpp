// The member base: identity, the owning model, the load check of "_guid"; declarations of the
// non-generic member bases.
#include "framework/mvvm/DataModelMember.h"

#include "engine/core/Errors.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelCollectionProperty.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/DataModelProperty.h"

// Registers the non-generic member bases and implements the identity, model link and load check
// that members share. The constructor makes up a GUID and keeps a copy; loading may replace _guid,
// and OnAfterLoad compares the two to tell. The model link is not a declared field here, so
// SetModel has to supply it. The helpers at the end throw for the collection template.
QV_TYPE(quorvel::MVVM::Runtime::DataModelMember, "quorvel.MVVM.Runtime.DataModelMember")
    .Module("quorvel.MVVM.Runtime")
    .Base<engine::DataAsset>()
    .Interface<quorvel::MVVM::Runtime::IDataModelMember>()
    .Abstract()
    .Field("_guid", &Self::_guid);
QV_TYPE(quorvel::MVVM::Runtime::DataModelProperty<>, "quorvel.MVVM.Runtime.DataModelProperty")
    .Module("quorvel.MVVM.Runtime")
    .Base<quorvel::MVVM::Runtime::DataModelMember>()
    .Abstract();
QV_TYPE(quorvel::MVVM::Runtime::DataModelEvent<>, "quorvel.MVVM.Runtime.DataModelEvent")
    .Module("quorvel.MVVM.Runtime")
    .Base<quorvel::MVVM::Runtime::DataModelMember>()
    .Abstract();

namespace quorvel::MVVM::Runtime {

// The copy relies on _guid being declared before generatedGuid_ in the class: members initialise
// in declaration order, so swapping them would read an unconstructed field.
DataModelMember::DataModelMember()
    : _guid(Core::Runtime::GUIDField::Default()), generatedGuid_(_guid.Guid()) {}

DataModelMember::~DataModelMember() = default;

DataModel* DataModelMember::Model() const {
    return _model.Get();
}

void DataModelMember::SetModel(DataModel* model) {
    _model = engine::Ref<DataModel>(model);
}

void DataModelMember::OnAfterLoad() {
    // Throws only if no user-defined id is in use and the GUID is still the constructor's; either
    // a user-defined id or a different GUID passes.
    if (!_guid.UsingUserDefinedId() && _guid.Guid() == generatedGuid_) {
        throw engine::Exception(
            "field '_guid': missing: a member needs a fixed GUID, or its saved state is lost "
            "at every start (for example \"_guid\": \"" +
            Core::Runtime::GUIDField::NewGUID() + "\")");
    }
}

engine::Boxed DataModelEvent<void>::State() const {
    throw engine::NotSupportedException();
}

void DataModelEvent<void>::SetState(const engine::Boxed&) {}

engine::Boxed DataModelEvent<void>::DefaultState() const {
    throw engine::NotSupportedException();
}

namespace detail {

void ThrowListIndex(const char* paramName) {
    throw engine::ArgumentOutOfRangeException(std::string(engine::ErrorText::ListIndexOutOfRange), paramName);
}

// Insert allows index == Count(): with 3 items, 3 appends and 4 throws, while item access already
// throws at 3.
void ThrowInsertIndex() {
    throw engine::ArgumentOutOfRangeException("Index must be within the bounds of the List.", "index");
}

void ThrowCopyTo(bool indexNegative) {
    if (indexNegative) {
        throw engine::ArgumentOutOfRangeException("Non-negative number required.", "arrayIndex");
    }
    // With 3 items and an array of 5, arrayIndex 2 fits, but 3 exceeds 5 - 3 and ends here.
    throw engine::ArgumentException(
        "Destination array was not long enough. Check the destination index, length, "
        "and the array's lower bounds.",
        "destinationArray");
}

void ThrowNullList() {
    throw engine::ArgumentNullException(std::string(engine::ErrorText::ArgumentNull), "collection");
}

} // namespace detail

} // namespace quorvel::MVVM::Runtime
