// Declarations of the asset tests' types.
#include "AssetTestTypes.h"

#include "engine/core/Errors.h"

using namespace AssetTests;

// Binds the asset tests' C++ types to the names their fields carry in the type registry. A
// registered name need not match its member: TestMember and TestModel both expose "_guid", backed
// by _memberGuid and _modelGuid. Derived types name their base, so TestMember's fields are
// declared once for IntMember and FloatMember. The end of the code holds a load-time check on
// Checked and the path to the fixtures.
QV_TYPE(AssetTests::TestMember, "AssetTests.TestMember")
    .Base<engine::DataAsset>()
    .Abstract()
    .Field("_guid", &Self::_memberGuid)
    .Field("_model", &Self::_model);
QV_TYPE(AssetTests::IntMember, "AssetTests.IntMember")
    .Base<TestMember>()
    .Field("_value", &Self::_value)
    .Field("_defaultValue", &Self::_defaultValue)
    .Method("Add", &Self::Add);
QV_TYPE(AssetTests::FloatMember, "AssetTests.FloatMember").Base<TestMember>().Field("_value", &Self::_value);
QV_TYPE(AssetTests::TestModel, "AssetTests.TestModel")
    .Base<engine::DataAsset>()
    .Field("_guid", &Self::_modelGuid)
    .Field("_members", &Self::_members);
// The checks counter is left unregistered, since OnAfterDeserialize counts it at run time.
QV_TYPE(AssetTests::IntHandle, "AssetTests.IntHandle").Field("_member", &Self::_member);
// Star has the value 7, not 2, so a Shape value is not an index into this list.
QV_ENUM(AssetTests::Shape, "AssetTests.Shape")
    .Value("Round", Self::Round)
    .Value("Square", Self::Square)
    .Value("Star", Self::Star);
QV_TYPE(AssetTests::Tier, "AssetTests.Tier")
    .Field("level", &Self::level)
    .Field("price", &Self::price)
    .Field("bonuses", &Self::bonuses);
QV_TYPE(AssetTests::Module, "AssetTests.Module").Abstract().Field("_weight", &Self::_weight);
QV_TYPE(AssetTests::MoveModule, "AssetTests.MoveModule")
    .Base<Module>()
    .Field("_offset", &Self::_offset)
    .Field("_target", &Self::_target);
QV_TYPE(AssetTests::TintModule, "AssetTests.TintModule").Base<Module>().Field("_color", &Self::_color);
// afterLoads and handleChecksAtAfterLoad are not registered: the OnAfterLoad hook sets them.
QV_TYPE(AssetTests::Balance, "AssetTests.Balance")
    .Base<engine::DataAsset>()
    .Field("_enabled", &Self::_enabled)
    .Field("_small", &Self::_small)
    .Field("_wide", &Self::_wide)
    .Field("_big", &Self::_big)
    .Field("_booster", &Self::_booster)
    .Field("_title", &Self::_title)
    .Field("_shape", &Self::_shape)
    .Field("_tiers", &Self::_tiers)
    .Field("_fixed", &Self::_fixed)
    .Field("_modules", &Self::_modules)
    .Field("_model", &Self::_model)
    .Field("_money", &Self::_money)
    .Field("_handle", &Self::_handle)
    .Field("_wrongHandle", &Self::_wrongHandle)
    .Field("_partner", &Self::_partner)
    .Field("_onBuy", &Self::_onBuy)
    .Field("_onGain", &Self::_onGain);
QV_TYPE(AssetTests::Settings, "AssetTests.Settings")
    .Base<engine::DataAsset>()
    .Field("_volume", &Self::_volume);
QV_TYPE(AssetTests::Checked, "AssetTests.Checked").Base<engine::DataAsset>().Field("_limit", &Self::_limit);

namespace AssetTests {

void Checked::OnAfterLoad() {
    // Zero, the default, passes; -1 throws and names the field.
    if (_limit < 0) {
        throw engine::ArgumentOutOfRangeException("limit must not be negative", "_limit");
    }
}

std::string FixtureRoot() {
    // The std::string comes first because two character arrays cannot be joined with +.
    return std::string(QV_SOURCE_DIR) + "/tests/fixtures/assets/content";
}

} // namespace AssetTests
