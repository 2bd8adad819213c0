// Shared pieces of the member tests: a fixture with a running engine and a model built in code, helpers
// that add members with values, and a log that records callbacks in order.
#pragma once

#include "engine/app/LogCapture.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/members/CollectionMembers.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "support/TestHost.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mvvm_test {

using namespace quorvel::MVVM::Runtime;
using namespace quorvel::MVVM::Runtime::Members;

// A property member with a value, a default and the save switch.
template <class M, class V>
M& AddProperty(DataModel& model, std::string name, const V& value, const V& defaultValue = V{},
               bool save = true) {
    M& member = model.AddMember<M>(std::move(name));
    member.SetValueWithoutNotify(value);
    member.SetDefaultValue(defaultValue);
    member.SetSaveStateEnabled(save);
    return member;
}

class MembersTest : public engine::test::EngineTest {
protected:
    // Callbacks append what they heard, so a test compares the whole sequence.
    void Record(std::string entry) { log.push_back(std::move(entry)); }

    std::unique_ptr<DataModel> model = std::make_unique<DataModel>();
    std::vector<std::string> log;
    engine::LogCapture capture;
};

} // namespace mvvm_test
