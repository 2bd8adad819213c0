// ComponentRegistry: enable order survives removals (and the compaction of their holes), an entry is
// kept once, and an entry of a destroyed component never stands for a new one at the same address.
#include "engine/render/ComponentRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace component_registry_test {
class Entry final : public engine::Component {
    QV_REFLECT();
};
} // namespace component_registry_test

QV_TYPE(component_registry_test::Entry, "component_registry_test.Entry").Base<engine::Component>();

namespace {

using component_registry_test::Entry;
using engine::ComponentRegistry;
using engine::GameObject;

class ComponentRegistryTest : public engine::test::EngineTest {
protected:
    std::vector<Entry*> Make(int count) {
        std::vector<Entry*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(GameObject::Create("entry")->AddComponent<Entry>());
        }
        return made;
    }
};

TEST_F(ComponentRegistryTest, KeepsEnableOrderThroughRemovalsAndReAdds) {
    ComponentRegistry<Entry> registry;
    const std::vector<Entry*> entries = Make(10);
    for (Entry* e : entries) {
        registry.Add(*e);
        registry.Add(*e);
    }
    EXPECT_EQ(registry.Count(), 10u) << "an entry is kept once";
    // Enough removals to compact the holes, then one comes back at the end.
    std::vector<Entry*> expected;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % 3 == 0) {
            expected.push_back(entries[i]);
        } else {
            registry.Remove(*entries[i]);
        }
    }
    registry.Add(*entries[4]);
    expected.push_back(entries[4]);
    registry.Remove(*entries[1]); // removed already: nothing happens
    EXPECT_EQ(registry.Snapshot(), expected);
    EXPECT_TRUE(registry.Contains(*entries[4]));
    EXPECT_FALSE(registry.Contains(*entries[5]));
}

TEST_F(ComponentRegistryTest, ADestroyedEntryIsSkippedAndNeverMistakenForANewComponent) {
    ComponentRegistry<Entry> registry;
    std::vector<Entry*> entries = Make(3);
    for (Entry* e : entries) {
        registry.Add(*e);
    }
    Entry* gone = entries[1];
    engine::DestroyImmediate(gone->GetGameObject());
    EXPECT_EQ(registry.Snapshot(), (std::vector<Entry*>{entries[0], entries[2]}));
    // New components, some of which may take the freed memory: each is added as new.
    for (Entry* fresh : Make(8)) {
        EXPECT_FALSE(registry.Contains(*fresh));
        registry.Add(*fresh);
        EXPECT_TRUE(registry.Contains(*fresh));
    }
    EXPECT_EQ(registry.Count(), 10u);
}

// Many components switched off and on in random order, as pooled rivals and road pieces are: the
// registry agrees with a plain list at every step (the index's erasure must keep every entry findable).
TEST_F(ComponentRegistryTest, AgreesWithAPlainListThroughManyRandomAddsAndRemoves) {
    ComponentRegistry<Entry> registry;
    const std::vector<Entry*> entries = Make(200);
    std::vector<Entry*> model;
    std::mt19937 random(7);
    for (int step = 0; step < 5000; ++step) {
        Entry* e = entries[random() % entries.size()];
        const auto found = std::find(model.begin(), model.end(), e);
        if (random() % 2 == 0) {
            registry.Add(*e);
            if (found == model.end()) {
                model.push_back(e);
            }
        } else {
            registry.Remove(*e);
            if (found != model.end()) {
                model.erase(found);
            }
        }
        ASSERT_EQ(registry.Contains(*e), std::find(model.begin(), model.end(), e) != model.end())
            << "step " << step;
    }
    EXPECT_EQ(registry.Snapshot(), model);
    for (Entry* e : entries) {
        EXPECT_EQ(registry.Contains(*e), std::find(model.begin(), model.end(), e) != model.end());
    }
}

} // namespace
