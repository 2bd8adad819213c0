// The upgrade-button tests' fixture: a running engine over the small content of
// tests/fixtures/game/buttons, a data model built in code with the members the buttons use, two sprites,
// and buttons built in code and wired from JSON exactly as a scene file wires them (so every field name a
// content file uses is exercised).
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "game/GameTestSupport.h"
#include "game/buttons/MainButtonsData.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace Game::Scripts::test {

namespace mvvm = quorvel::MVVM::Runtime;
namespace members = quorvel::MVVM::Runtime::Members;

// Builds an upgrade button for a test and gives the test a handle on everything the button
// touches. MakeButton creates the object switched off, adds the image, texts and button component,
// fills locals_ and passes a JSON text to Wire. Reading that text calls back into ResolveAsset and
// ResolveLocal, which turn references into model members, sprites or the button's own parts, and
// then the object is activated. The name of a kind is the key throughout: Add leads to the type
// "Game.Scripts.AddButton" and the member "AddLevel". EventCounter lets a test see how often a
// model event was invoked.
enum class Kind { Add, Merge, Income, Speed };

inline std::string_view KindName(Kind kind) {
    switch (kind) {
    case Kind::Add:
        return "Add";
    case Kind::Merge:
        return "Merge";
    case Kind::Income:
        return "Income";
    case Kind::Speed:
        return "Speed";
    }
    // Reached by a value outside the four enumerators; MakeButton would then find no declared type
    // for it and report that.
    return "?";
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Kind; without it a failure shows a bare number.
inline void PrintTo(Kind kind, std::ostream* out) {
    *out << KindName(kind);
}

// One button as a scene holds it: the button object with its image, the price text and the tutorial
// text as children.
struct Widget {
    // The pointers own nothing: the widget is a plain copyable handle to objects built by
    // MakeButton.
    engine::GameObject* root = nullptr;
    engine::Image* image = nullptr;
    engine::Text* price = nullptr;
    // Built for every kind, but wired into the component only for Add and Merge.
    engine::GameObject* tutorial = nullptr;
};

// Being a ReferenceResolver itself lets the fixture pass itself to the ReadContext in Wire.
class ButtonsTest : public game_test::GameTest, protected engine::ReferenceResolver {
protected:
    // The root has to be set before the first load by a relative name. The sprites are initialised
    // before this body runs, although they are declared further down.
    ButtonsTest() {
        engine::AssetDatabase::Current().SetRoot(QV_SOURCE_DIR "/tests/fixtures/game/buttons");
        enable->SetName("enable");
        disable->SetName("disable");
    }

    // The reference is writable. A test can replace a curve before it makes a button, and the
    // button sees the change because its "_mainButtonsData" leads to the same asset.
    MainButtonsData& Data() {
        return engine::AssetDatabase::Current().Load<MainButtonsData>("Buttons.asset.json");
    }

    // A button of that kind wired to the fixture model (plus any extra fields), enabled at once unless
    // told otherwise.
    Widget MakeButton(Kind kind, const std::string& extraFields = {}, bool activate = true) {
        const std::string name(KindName(kind));
        Widget widget;
        // The object stays inactive until its fields are wired, so the enable hook doesn't meet
        // empty references.
        widget.root = Inactive(name + "Button");
        widget.image = widget.root->AddComponent<engine::Image>();
        auto* priceObject = engine::GameObject::Create("Price", widget.root->GetTransform());
        widget.price = priceObject->AddComponent<engine::Text>();
        widget.tutorial = engine::GameObject::Create("Tutorial", widget.root->GetTransform());
        widget.tutorial->SetActive(false);

        const engine::TypeInfo* type = engine::TypeRegistry::Find("Game.Scripts." + name + "Button");
        if (type == nullptr) {
            // ADD_FAILURE is used because the ASSERT macros need a function returning void. The
            // widget goes back without its button component.
            ADD_FAILURE() << "no declared type Game.Scripts." << name << "Button";
            return widget;
        }
        widget.root->AddComponent(type->CreateAs<engine::Component>());
        // The assignment replaces the ids of the previous button, so local ids mean the parts of
        // the newest one. It must come before Wire, which looks them up.
        locals_ = {{"image", widget.image}, {"price", widget.price}, {"tutorial", widget.tutorial}};
        // The object is left open here and closed after the optional fields. For Add the last
        // entry becomes "_level": "model#AddLevel".
        std::string json = R"({"_money": "model#Money", "_mainButtonsData": "Buttons.asset.json",
            "_priceText": {"id": "price"}, "_image": {"id": "image"}, "_enable": "enable",
            "_disable": "disable", "_level": "model#)" +
                           name + R"(Level")";
        switch (kind) {
        case Kind::Add:
            json += R"(, "_tutorialText": {"id": "tutorial"}, "_addWheel": "model#AddWheelEvent",
                "_isPossibleToAdd": "model#IsPossibleToAdd")";
            break;
        case Kind::Merge:
            json += R"(, "_tutorialText": {"id": "tutorial"}, "_mergeWheel": "model#MergeWheelEvent",
                "_isPossibleToMerge": "model#IsPossibleToMerge")";
            break;
        case Kind::Income:
            json += R"(, "_incomeButton": "model#IncomeButtonEvent", "_incomeBooster": "model#IncomeBooster",
                "_incomeParticle": "IncomeIcon.template.json#particle")";
            break;
        case Kind::Speed:
            json += R"(, "_speedButton": "model#SpeedButtonEvent", "_speedBooster": "model#SpeedBooster")";
            break;
        }
        // Extra fields follow the defaults, so a repeated key such as "_speedButton": null has to
        // win over the earlier one; the tests for empty references depend on that. Pass the fields
        // without braces or a leading comma.
        if (!extraFields.empty()) {
            json += ", " + extraFields;
        }
        json += "}";
        // The button is known here only as a Component, so it is found by position: it was added
        // last. Adding another component after it would wire the wrong object.
        Wire(*widget.root->GetComponentAt(widget.root->ComponentCount() - 1), json);
        if (activate) {
            widget.root->SetActive(true);
        }
        return widget;
    }

    // Reads fields into an object as a scene file would; references go to the fixture model ("model#X"),
    // the two sprites, the local ids of the object being built and the fixture content.
    void Wire(engine::Object& object, const std::string& json) {
        auto [type, self] = engine::DynamicInstance(&object);
        // A failed assertion leaves only Wire, with the fields unread; the caller goes on.
        ASSERT_NE(type, nullptr);
        engine::ReadContext ctx("test.scene.json", this);
        engine::ReadFields(*type, self, engine::Json::parse(json), ctx);
        ctx.RunAfterLoad();
    }

    // B may be a base class such as GenericButton, which lets one test body drive all four kinds.
    template <class B> B& ButtonOf(const Widget& widget) {
        B* button = widget.root->GetComponent<B>();
        EXPECT_NE(button, nullptr);
        return *button;
    }

    // A reference such as "model#Money" arrives as path "model" and sub "Money". Three paths are
    // reserved for the fixture; others, such as the income icon's template, go to the asset
    // database.
    engine::Object* ResolveAsset(const std::string& path, const std::string& sub,
                                 engine::ReadContext& ctx) override {
        if (path == "model") {
            engine::Object* member = model->FindSubAsset(sub);
            if (member == nullptr) {
                ctx.Fail("the test model has no member '" + sub + "'");
            }
            return member;
        }
        if (path == "enable") {
            return enable.get();
        }
        if (path == "disable") {
            return disable.get();
        }
        return engine::AssetDatabase::Current().ResolveReference(path, sub, ctx);
    }

    engine::Object* ResolveLocal(const std::string& localId, engine::ReadContext& ctx) override {
        auto found = locals_.find(localId);
        if (found == locals_.end()) {
            ctx.Fail("no local id '" + localId + "'");
        }
        return found->second;
    }

    // These names are the ones the JSON in MakeButton refers to after "model#", so both must
    // change together.
    members::IntProperty& money = Add<members::IntProperty>("Money");
    members::IntProperty& addLevel = Add<members::IntProperty>("AddLevel");
    members::IntProperty& mergeLevel = Add<members::IntProperty>("MergeLevel");
    members::IntProperty& incomeLevel = Add<members::IntProperty>("IncomeLevel");
    members::IntProperty& speedLevel = Add<members::IntProperty>("SpeedLevel");
    members::BoolProperty& isPossibleToAdd = Add<members::BoolProperty>("IsPossibleToAdd");
    members::BoolProperty& isPossibleToMerge = Add<members::BoolProperty>("IsPossibleToMerge");
    members::DoubleProperty& incomeBooster = Add<members::DoubleProperty>("IncomeBooster");
    members::DoubleProperty& speedBooster = Add<members::DoubleProperty>("SpeedBooster");
    mvvm::VoidEvent& addWheelEvent = Add<mvvm::VoidEvent>("AddWheelEvent");
    mvvm::VoidEvent& mergeWheelEvent = Add<mvvm::VoidEvent>("MergeWheelEvent");
    mvvm::VoidEvent& incomeButtonEvent = Add<mvvm::VoidEvent>("IncomeButtonEvent");
    mvvm::VoidEvent& speedButtonEvent = Add<mvvm::VoidEvent>("SpeedButtonEvent");
    std::unique_ptr<engine::Sprite> enable = std::make_unique<engine::Sprite>();
    std::unique_ptr<engine::Sprite> disable = std::make_unique<engine::Sprite>();

    // Speed leaves the switch and shares the final return, which gives every path a result.
    members::IntProperty& LevelOf(Kind kind) {
        switch (kind) {
        case Kind::Add:
            return addLevel;
        case Kind::Merge:
            return mergeLevel;
        case Kind::Income:
            return incomeLevel;
        case Kind::Speed:
            break;
        }
        return speedLevel;
    }
    mvvm::VoidEvent& EventOf(Kind kind) {
        switch (kind) {
        case Kind::Add:
            return addWheelEvent;
        case Kind::Merge:
            return mergeWheelEvent;
        case Kind::Income:
            return incomeButtonEvent;
        case Kind::Speed:
            break;
        }
        return speedButtonEvent;
    }
    // Add and merge buttons' availability member.
    members::BoolProperty& AvailabilityOf(Kind kind) {
        // Every kind but Add gets the merge flag, so the answer means something for Add and Merge
        // only.
        return kind == Kind::Add ? isPossibleToAdd : isPossibleToMerge;
    }

private:
    std::map<std::string, engine::Object*, std::less<>> locals_;
};

// Counts invocations of an event member for as long as it lives.
class EventCounter {
public:
    explicit EventCounter(mvvm::DataModelEvent<>& event) : event_(event) {
        event_.Invoked().Add(this, &EventCounter::Heard);
    }
    // The event belongs to the fixture and outlives a counter local to a test, so the listener
    // must be removed here.
    ~EventCounter() { event_.Invoked().Remove(this, &EventCounter::Heard); }
    // A copy would carry the count without a subscription of its own, yet its destructor would
    // still try to remove one.
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int Count() const { return count_; }

private:
    void Heard() { ++count_; }

    mvvm::DataModelEvent<>& event_;
    int count_ = 0;
};

} // namespace Game::Scripts::test
