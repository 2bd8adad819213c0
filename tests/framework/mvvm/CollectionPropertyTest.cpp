// Collection property members: the live list, item operations with their callback order, whole-list
// writes, index errors, checked enumeration and the untyped state.
#include "MembersTestSupport.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace mvvm_test {
namespace {

// Writes the notifications of one string list into the shared log, so a test can check the
// contents and the callback order together. Each test starts from a, b, c with an empty log,
// changes the list through the member and then compares names.Value() and the log. Item callbacks
// carry the item, while the two change callbacks tell only that something changed and whether the
// list object stayed the same.
class CollectionPropertyTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        // The silent write comes before the listeners are added, so setting up leaves nothing in
        // the log.
        names.SetValueWithoutNotify({"a", "b", "c"});
        names.ItemAdded().Add(this, [this](const std::string& item) { Record("added " + item); });
        names.ItemRemoved().Add(this, [this](const std::string& item) { Record("removed " + item); });
        names.VoidValueChanged().Add(this, [this] { Record("void"); });
        names.ValueChanged().Add(
            this, [this](const std::vector<std::string>& oldValue, const std::vector<std::string>& newValue) {
                // Compares addresses, not contents. An operation on the list passes the same
                // vector as old and new, because the old contents are already gone, while a
                // whole-list write passes two different vectors.
                Record(&oldValue == &newValue ? "typed same" : "typed replaced");
            });
    }

    // This initializer runs during construction, before SetUp, so the base fixture must already
    // have created the model by then.
    StringCollectionProperty& names = model->AddMember<StringCollectionProperty>("Names");
};

// One row of the operation table. run is a plain function pointer, so its lambda can't capture and
// gets the property as its argument; items and log are what the list and the log must hold
// afterwards.
struct OperationCase {
    const char* name;
    void (*run)(StringCollectionProperty&);
    std::vector<std::string> items;
    std::vector<std::string> log;
};

TEST_F(CollectionPropertyTest, ItemOperationsNotifyItemsThenTheChange) {
    // Each row works on a, b, c. Clear reports its items from last to first and then sends one
    // pair of change callbacks, not one pair per item. SetItem sends no item callbacks and, unlike
    // SetValue, doesn't stay silent when the value is equal.
    const OperationCase cases[] = {
        {"Add",
         [](StringCollectionProperty& l) { l.Add("d"); },
         {"a", "b", "c", "d"},
         {"added d", "void", "typed same"}},
        {"Insert",
         [](StringCollectionProperty& l) { l.Insert(1, "x"); },
         {"a", "x", "b", "c"},
         {"added x", "void", "typed same"}},
        {"Insert at end",
         [](StringCollectionProperty& l) { l.Insert(3, "x"); },
         {"a", "b", "c", "x"},
         {"added x", "void", "typed same"}},
        {"Remove",
         [](StringCollectionProperty& l) { EXPECT_TRUE(l.Remove("b")); },
         {"a", "c"},
         {"removed b", "void", "typed same"}},
        {"Remove missing",
         [](StringCollectionProperty& l) { EXPECT_FALSE(l.Remove("z")); },
         {"a", "b", "c"},
         {}},
        {"RemoveAt",
         [](StringCollectionProperty& l) { l.RemoveAt(0); },
         {"b", "c"},
         {"removed a", "void", "typed same"}},
        {"Clear",
         [](StringCollectionProperty& l) { l.Clear(); },
         {},
         {"removed c", "removed b", "removed a", "void", "typed same"}},
        {"SetItem with the same value",
         [](StringCollectionProperty& l) { l.SetItem(1, "b"); },
         {"a", "b", "c"},
         {"void", "typed same"}},
        {"InvokeUpdate",
         [](StringCollectionProperty& l) { l.InvokeUpdate(); },
         {"a", "b", "c"},
         {"void", "typed same"}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous row without a notification; clearing the log then drops the entries
        // that row left.
        names.SetValueWithoutNotify({"a", "b", "c"});
        log.clear();
        c.run(names);
        EXPECT_EQ(names.Value(), c.items);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(CollectionPropertyTest, ClearOfAnEmptyListStillNotifiesTheChange) {
    names.SetValueWithoutNotify({});
    // There is no item to report, so only the change pair arrives. Listeners can't conclude from a
    // change notification that the contents differ.
    names.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"void", "typed same"}));
}

TEST_F(CollectionPropertyTest, RemoveTakesTheFirstEqualItem) {
    names.SetValueWithoutNotify({"a", "b", "a"});
    // Index 0 goes and b, a remain, so the second a is now found at index 1. Had the last match
    // been taken, IndexOf would give 0.
    EXPECT_TRUE(names.Remove("a"));
    EXPECT_EQ(names.Value(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(names.IndexOf("a"), 1);
    EXPECT_TRUE(names.Contains("b"));
    EXPECT_FALSE(names.Contains("c"));
}

TEST_F(CollectionPropertyTest, WholeListWrites) {
    // An equal sequence: nothing.
    names.SetValue({"a", "b", "c"});
    EXPECT_TRUE(log.empty());

    const std::vector<std::string>* oldSeen = nullptr;
    const std::vector<std::string>* newSeen = nullptr;
    // The address of a local serves as the listener's owner, which keeps it apart from the
    // fixture's own listeners. It captures locals by reference, so it may run only while this test
    // body does.
    names.ValueChanged().Add(
        &oldSeen, [&](const std::vector<std::string>& oldValue, const std::vector<std::string>& newValue) {
            oldSeen = &oldValue;
            newSeen = &newValue;
        });
    // Holding the shared pointer keeps the old vector alive after the member lets go of it, so its
    // address and contents can still be checked below.
    const auto before = names.LiveList();
    std::vector<std::string> given = {"x"};
    names.SetValue(given);
    // A whole-list write sends no added or removed entries, so a listener that tracks single items
    // has to handle the change callback as well.
    EXPECT_EQ(log, (std::vector<std::string>{"void", "typed replaced"}));
    EXPECT_EQ(oldSeen, before.get());
    EXPECT_EQ(newSeen, &names.Value());
    EXPECT_EQ(*before, (std::vector<std::string>{"a", "b", "c"})) << "the old list is left unchanged";

    given.push_back("y");
    EXPECT_EQ(names.Value(), (std::vector<std::string>{"x"})) << "the member copied the sequence";
}

TEST_F(CollectionPropertyTest, TheValueIsTheLiveListUntilReplaced) {
    const auto kept = names.LiveList();
    EXPECT_EQ(kept.get(), &names.Value());
    names.Add("d");
    EXPECT_EQ(kept->size(), 4u);
    // The silent write puts a new list in place instead of refilling the old one. The kept list
    // stays at a, b, c, d, while the later Add goes to the new list and gives new, e.
    names.SetValueWithoutNotify({"new"});
    names.Add("e");
    EXPECT_EQ(kept->size(), 4u) << "a replaced list no longer follows the member";
    EXPECT_EQ(names.Count(), 2);
}

TEST_F(CollectionPropertyTest, IndexErrorsComeBeforeAnyCallback) {
    // With three items, Item, SetItem and RemoveAt accept 0 to 2. Insert also accepts 3, which
    // appends, so its first bad index is 4.
    EXPECT_THROW(names.Item(3), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(names.SetItem(-1, "x"), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(names.RemoveAt(3), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(names.Insert(4, "x"), engine::ArgumentOutOfRangeException);
    try {
        names.Item(7);
    } catch (const engine::ArgumentOutOfRangeException& error) {
        EXPECT_STREQ(
            error.what(),
            "Index was out of range. Must be non-negative and less than the size of the collection.");
        EXPECT_EQ(error.ParamName(), "index");
    }
    // The bounds check runs before the list is touched, so the failed calls leave neither a log
    // entry nor a changed item.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(names.Count(), 3);
    EXPECT_EQ(names[2], "c");
}

TEST_F(CollectionPropertyTest, CopyToChecksRoom) {
    std::array<std::string, 5> target;
    // Three items from index 1 fill slots 1 to 3; the slots around them keep their empty strings.
    names.CopyTo(target, 1);
    EXPECT_EQ(target, (std::array<std::string, 5>{"", "a", "b", "c", ""}));
    // From index 3 only two slots are left for three items, which is a matter of room, not of a
    // bad index, and so has another exception type than the negative start.
    EXPECT_THROW(names.CopyTo(target, 3), engine::ArgumentException);
    EXPECT_THROW(names.CopyTo(target, -1), engine::ArgumentOutOfRangeException);
    EXPECT_FALSE(names.IsReadOnly());
}

TEST_F(CollectionPropertyTest, ChangingTheListWhileWalkingItFailsOnTheNextStep) {
    std::vector<std::string> seen;
    for (const std::string& item : names) {
        seen.push_back(item);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_THROW(
        {
            for (const std::string& item : names) {
                // The list grows while the walk stands on its last item. The walk must notice this
                // on the next step and throw, neither ending as if nothing had happened nor going
                // on to the new item.
                if (item == "c") {
                    names.Add("late");
                }
            }
        },
        engine::InvalidOperationException);

    // A walk of a list that was replaced meanwhile goes on over the old list.
    names.SetValueWithoutNotify({"a", "b", "c"});
    seen.clear();
    for (const std::string& item : names) {
        seen.push_back(item);
        // The replacement happens once, after a. The walk still delivers b and c, so it has to
        // hold on to the list it started with, which the member has already dropped.
        if (seen.size() == 1) {
            names.SetValueWithoutNotify({"other"});
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CollectionPropertyTest, StateIsTheLiveListAndWritesCopy) {
    const engine::Boxed state = names.State();
    ASSERT_TRUE(state.Is<std::shared_ptr<std::vector<std::string>>>());
    // The box shares the member's list instead of holding a snapshot, so later edits show through
    // a state taken earlier.
    EXPECT_EQ(state.Get<std::shared_ptr<std::vector<std::string>>>().get(), &names.Value());
    EXPECT_EQ(state.TypeName(), "List<String>");
    EXPECT_EQ(names.ObjectValue(), state);

    names.SetDefaultValue({"d1", "d2"});
    // Writing a state copies the boxed list. Otherwise the Add below would put its item into the
    // default too.
    names.SetState(names.DefaultState());
    EXPECT_EQ(names.Value(), (std::vector<std::string>{"d1", "d2"}));
    names.Add("more");
    EXPECT_EQ(names.DefaultValue(), (std::vector<std::string>{"d1", "d2"})) << "the default is never shared";

    log.clear();
    // A wrong box type and a list of another element type are cast errors, while an empty box is a
    // null argument. The checks come before the write, so d1, d2, more stay in place and nothing
    // is logged.
    EXPECT_THROW(names.SetState(engine::Boxed(std::int32_t{1})), engine::InvalidCastException);
    auto ints = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1});
    EXPECT_THROW(names.SetState(engine::Boxed::List(ints)), engine::InvalidCastException);
    EXPECT_THROW(names.SetState(engine::Boxed()), engine::ArgumentNullException);
    EXPECT_THROW(names.SetObjectValue(engine::Boxed()), engine::ArgumentNullException);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(names.Count(), 3);
}

TEST_F(CollectionPropertyTest, BoolListsWork) {
    auto& flags = model->AddMember<BoolCollectionProperty>("Flags");
    std::vector<std::string> heard;
    // std::vector<bool> packs its items as bits and has no real bool elements to refer to, so the
    // listener takes the item by value.
    flags.ItemRemoved().Add(&heard, [&heard](bool item) { heard.push_back(item ? "true" : "false"); });
    flags.Add(true);
    flags.Add(false);
    // Turns true, false into true, true without a removed callback. Clear therefore reports true
    // twice and the old false is never heard.
    flags.SetItem(1, true);
    EXPECT_EQ(flags.Value(), (std::vector<bool>{true, true}));
    flags.Clear();
    EXPECT_EQ(heard, (std::vector<std::string>{"true", "true"}));
    EXPECT_EQ(flags.State().TypeName(), "List<Boolean>");
}

} // namespace
} // namespace mvvm_test
