// Shared pieces of the feedback and glue tests: a data model with the switch and money members, a haptics
// journal that keeps rumbles away from real controllers, and the fixture of the two switch controllers.
// Authoring through declared field names comes from game/GameTestSupport.h.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "game/GameTestSupport.h"
#include "platform/haptics/Haptics.h"
#include "support/TestHost.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace feedback_test {

namespace mvvm = quorvel::MVVM::Runtime;
namespace members = quorvel::MVVM::Runtime::Members;

using game_test::AuthoredField;
using game_test::Wire;

struct SwitchModel : game_test::TestModel {
    members::BoolProperty& audioOn = Add<members::BoolProperty>("AudioOn");
    members::BoolProperty& tapTicOn = Add<members::BoolProperty>("TapTicOn");
    members::IntProperty& money = Add<members::IntProperty>("Money");
};

// Records haptic calls from a clean journal, with rumbles going nowhere; restores the controllers after.
class HapticsJournal {
public:
    HapticsJournal() {
        platform::haptics::ResetRecords();
        platform::haptics::SetRumbleOutput([](int, float, float, std::uint32_t) { return 0; });
    }
    ~HapticsJournal() {
        platform::haptics::SetRumbleOutput({});
        platform::haptics::ResetRecords();
    }
    HapticsJournal(const HapticsJournal&) = delete;
    HapticsJournal& operator=(const HapticsJournal&) = delete;

    // The types played since the journal began, oldest first.
    static std::vector<platform::haptics::HapticType> Played() {
        std::vector<platform::haptics::HapticType> types;
        for (const platform::haptics::HapticRecord& record : platform::haptics::Records()) {
            types.push_back(record.type);
        }
        return types;
    }
};

// A switch controller's fixture: a running engine, the switch model, a haptics journal and the switch's
// two pictures.
class SwitchTest : public engine::test::EngineTest {
protected:
    // Points the controller's picture fields at `image` (under `imageField`) and at the two pictures.
    void WirePicture(engine::Object& controller, std::string_view imageField, engine::Image* image) {
        AuthoredField<engine::Ref<engine::Image>>(controller, imageField) = engine::Ref<engine::Image>(image);
        AuthoredField<engine::Ref<engine::Sprite>>(controller, "_on") = engine::Ref<engine::Sprite>(on.get());
        AuthoredField<engine::Ref<engine::Sprite>>(controller, "_off") =
            engine::Ref<engine::Sprite>(off.get());
    }

    HapticsJournal journal;
    SwitchModel m;
    std::unique_ptr<engine::Sprite> on = std::make_unique<engine::Sprite>();
    std::unique_ptr<engine::Sprite> off = std::make_unique<engine::Sprite>();
};

} // namespace feedback_test
