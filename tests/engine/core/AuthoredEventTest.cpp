// Authored event lists: calls read from files and invoked in order before code listeners, dynamic
// arguments, skipped dead targets, loading errors naming the method, writing and copying with remap.
#include "engine/core/AuthoredEvent.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Errors.h"
#include "engine/core/Serialization.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace EventTests {

// Drives AuthoredEvent through two reflected types: Speaker, whose methods append a line to this
// shared log, and Holder, whose event fields are mostly filled from JSON. The fixture clears the
// log before a test, Read parses a Holder with ids resolved by Locals, and the test then invokes
// an event and compares the whole log, so order and arguments are checked together. IdWriter
// covers the way back, turning targets into the same ids. Method and field names in the JSON are
// the strings given in the QV_TYPE registrations, not the C++ names.
std::vector<std::string> calls;

class Speaker : public engine::DataAsset {
    QV_REFLECT();

public:
    void Ping() { calls.push_back(Name() + ".Ping"); }
    void Say(const std::string& text) { calls.push_back(Name() + ".Say " + text); }
    void Count(int n) { calls.push_back(Name() + ".Count " + std::to_string(n)); }
    // Logs "null" for a missing speaker instead of dereferencing it.
    void Point(Speaker* other) { calls.push_back(Name() + ".Point " + (other ? other->Name() : "null")); }
};

struct Holder {
    QV_REFLECT();
    // Passes no argument, so a call listed here uses its own stored argument or the default, and
    // marking a call of Count dynamic is a loading error.
    engine::AuthoredEvent<> onClick;
    // Passes an int, which calls marked dynamic receive in place of a stored argument.
    engine::AuthoredEvent<int> onScore;
};

} // namespace EventTests

using namespace EventTests;

// These strings are looked up when a call is loaded and also appear in the expected error texts,
// so renaming one means changing the JSON in the tests too.
QV_TYPE(EventTests::Speaker, "EventTests.Speaker")
    .Base<engine::DataAsset>()
    .Method("Ping", &Self::Ping)
    .Method("Say", &Self::Say)
    .Method("Count", &Self::Count)
    .Method("Point", &Self::Point);
QV_TYPE(EventTests::Holder, "EventTests.Holder")
    .Field("onClick", &Self::onClick)
    .Field("onScore", &Self::onScore);

namespace {

using engine::Json;

// Resolves {"id": ...} references from a plain map. Asset paths are refused, since these tests
// refer to local objects alone.
class Locals : public engine::ReferenceResolver {
public:
    std::map<std::string, engine::Object*> objects;
    engine::Object* ResolveAsset(const std::string& path, const std::string&,
                                 engine::ReadContext& ctx) override {
        ctx.Fail("no asset " + path);
    }
    engine::Object* ResolveLocal(const std::string& id, engine::ReadContext& ctx) override {
        auto it = objects.find(id);
        if (it == objects.end()) {
            // Fail has to leave by throwing: if it returned, the line below would dereference the
            // end iterator.
            ctx.Fail("no object " + id);
        }
        return it->second;
    }
};

class IdWriter : public engine::ReferenceWriter {
public:
    std::map<const engine::Object*, std::string> ids;
    Json WriteReference(const engine::Object& target, engine::WriteContext&) override {
        // The lookup throws for an unlisted object, so a test must put every target and reference
        // argument it writes into ids first.
        return Json{{"id", ids.at(&target)}};
    }
};

class AuthoredEventTest : public ::testing::Test {
protected:
    AuthoredEventTest() {
        calls.clear();
        left->SetName("left");
        right->SetName("right");
        // Id 3 is an object that exists but is not a Speaker, which lets a test pass a reference
        // of the wrong type. The map holds raw pointers; the fixture keeps ownership.
        locals.objects = {{"1", left.get()}, {"2", right.get()}, {"3", &plain}};
    }
    void Read(const char* json) {
        engine::ReadContext ctx("ui.scene.json", &locals);
        // File name and object path together form the start of an error text, "ui.scene.json:
        // Canvas/Button:".
        ctx.SetObjectPath("Canvas/Button");
        engine::ReadFields(engine::TypeRegistry::Of<Holder>(), &holder, Json::parse(json), ctx);
    }

    std::unique_ptr<Speaker> left = std::make_unique<Speaker>();
    std::unique_ptr<Speaker> right = std::make_unique<Speaker>();
    engine::DataAsset plain;
    Locals locals;
    Holder holder;
};

TEST_F(AuthoredEventTest, InvokesCallsInOrderThenListeners) {
    // The four calls cover no argument, a text, a reference and a left-out argument; the last
    // makes Count log 0.
    Read(R"({"onClick": [
        {"target": {"id": "1"}, "method": "Ping"},
        {"target": {"id": "2"}, "method": "Say", "argument": "hi"},
        {"target": {"id": "1"}, "method": "Point", "argument": {"id": "2"}},
        {"target": {"id": "2"}, "method": "Count"}
    ]})");
    int heard = 0;
    holder.onClick.AddListener(engine::Callback<void()>([&] {
        ++heard;
        calls.push_back("listener");
    }));
    holder.onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"left.Ping", "right.Say hi", "left.Point right",
                                               "right.Count 0", "listener"}))
        << "a left-out argument is the kind's default";
    EXPECT_EQ(heard, 1);
}

TEST_F(AuthoredEventTest, DynamicCallsGetTheEventsArgument) {
    // Both calls use Count, but only the dynamic one sees the 42 passed to Invoke; the other keeps
    // its stored 7.
    Read(R"({"onScore": [
        {"target": {"id": "1"}, "method": "Count", "dynamic": true},
        {"target": {"id": "2"}, "method": "Count", "argument": 7}
    ]})");
    holder.onScore.Invoke(42);
    EXPECT_EQ(calls, (std::vector<std::string>{"left.Count 42", "right.Count 7"}));
}

TEST_F(AuthoredEventTest, SkipsCallsWhoseTargetIsGone) {
    Read(
        R"({"onClick": [{"target": {"id": "1"}, "method": "Ping"},
                        {"target": {"id": "2"}, "method": "Ping"}]})");
    // Destroys the first target after the event has resolved it. Invoke must notice this, drop
    // that call without throwing and still reach the second one.
    left.reset();
    holder.onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"right.Ping"}));
}

TEST_F(AuthoredEventTest, LoadingErrorsNameTheCallAndTheMethod) {
    // Pairs of faulty JSON and a part of the message it must give. The index in onClick[0] counts
    // calls from zero; the last case has no index because the whole value is of the wrong kind.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"onClick": [{"target": {"id": "1"}, "method": "Pong"}]})",
         "ui.scene.json: Canvas/Button: field 'onClick[0].method': no method 'Pong' on 'left' (a "
         "'EventTests.Speaker')"},
        {R"({"onClick": [{"target": {"id": "1"}, "method": "Ping", "argument": 1}]})",
         "field 'onClick[0].argument': method 'Ping' takes no argument"},
        {R"({"onClick": [{"target": {"id": "1"}, "method": "Count", "argument": "many"}]})",
         "field 'onClick[0].argument': expected an integer, got a string"},
        {R"({"onClick": [{"target": {"id": "1"}, "method": "Point", "argument": {"id": "3"}}]})",
         "method 'Point' takes a reference to a 'EventTests.Speaker', not ''"},
        {R"({"onClick": [{"method": "Ping"}]})",
         "field 'onClick[0].target': the call of method 'Ping' needs a target"},
        {R"({"onClick": [{"target": {"id": "9"}, "method": "Ping"}]})",
         "field 'onClick[0].target': no object 9"},
        {R"({"onClick": [{"target": {"id": "1"}}]})",
         "field 'onClick[0].method': a call needs the method's name"},
        {R"({"onClick": [{"target": {"id": "1"}, "method": "Count", "dynamic": true}]})",
         "method 'Count' takes an integer, but this event passes no argument"},
        {R"({"onScore": [{"target": {"id": "1"}, "method": "Say", "dynamic": true}]})",
         "method 'Say' takes a string, but this event passes an integer"},
        {R"({"onClick": [{"target": {"id": "1"}, "method": "Ping", "args": 1}]})",
         "field 'onClick[0].args': unknown key of a call"},
        {R"({"onClick": {"target": {"id": "1"}}})", "field 'onClick': expected a list, got an object"},
    };
    for (const auto& [json, expected] : cases) {
        // The rows share the same checks below, so the trace tells which JSON failed.
        SCOPED_TRACE(json);
        try {
            Read(json);
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentError& error) {
            // Searches for a part of the text, so most rows can leave out the file and object
            // prefix that the first row spells out.
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST_F(AuthoredEventTest, WritesAndCopiesCallsWithRemappedTargets) {
    Read(R"({"onClick": [{"target": {"id": "1"}, "method": "Point", "argument": {"id": "1"}}],
             "onScore": [{"target": {"id": "2"}, "method": "Count", "dynamic": true}]})");
    IdWriter writer;
    writer.ids = {{left.get(), "1"}, {right.get(), "2"}};
    engine::WriteContext wctx("ui.scene.json", &writer);
    // The output must equal the input exactly: the dynamic call gains no "argument" key and the
    // fixed one gains no "dynamic" key.
    EXPECT_EQ(
        engine::WriteFields(engine::TypeRegistry::Of<Holder>(), &holder, wctx),
        Json::parse(R"({"onClick": [{"target": {"id": "1"}, "method": "Point", "argument": {"id": "1"}}],
                              "onScore": [{"target": {"id": "2"}, "method": "Count", "dynamic": true}]})"));

    Holder copy;
    // Maps left to right and leaves other objects alone. The remap has to reach the target and the
    // argument alike, so left.Point(left) becomes right.Point(right), while the onScore target
    // stays right.
    const engine::CopyContext ctx(
        [&](engine::Object* o) -> engine::Object* { return o == left.get() ? right.get() : o; });
    engine::CopyFields(engine::TypeRegistry::Of<Holder>(), &copy, &holder, ctx);
    copy.onClick.Invoke();
    copy.onScore.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"right.Point right", "right.Count 3"}));
}

TEST_F(AuthoredEventTest, CallsAddedInCodeAreChecked) {
    engine::AuthoredEvent<> event;
    event.AddCall(left.get(), "Say", "code");
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"left.Say code"}));
    // Calls are checked when added, not when invoked: an unregistered method and an argument of
    // the wrong type are both refused here, and a null target has its own exception type.
    EXPECT_THROW(event.AddCall(left.get(), "Shout"), engine::ArgumentException);
    EXPECT_THROW(event.AddCall(left.get(), "Say", 3), engine::ArgumentException);
    EXPECT_THROW(event.AddCall(nullptr, "Ping"), engine::ArgumentNullException);

    // Copied before the listener is added, so invoking it leaves heard alone; withListener is
    // copied afterwards and raises heard to 1.
    engine::AuthoredEvent<> copied = event;
    int heard = 0;
    event.AddListener(engine::Callback<void()>([&] { ++heard; }));
    engine::AuthoredEvent<> withListener = event;
    withListener.Invoke();
    copied.Invoke();
    EXPECT_EQ(heard, 1) << "a copy takes the listeners of that moment";
    // One line from the first Invoke and one from each of the two copies; the refused AddCall
    // attempts contributed none.
    EXPECT_EQ(calls.size(), 3u);
}

} // namespace
