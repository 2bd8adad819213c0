// The save-file target. The promises checked, beyond "no crash, no sanitizer report":
// - the record-graph library throws only NrbfError, and a graph it read and could write reads back the
//   same (quorvel-save dump --records shows the same text);
// - the save reader throws only SaveFileError; what it accepted can be shown as JSON (quorvel-save dump),
//   written again and read back the same;
// - a saveable handed that graph either loads it or fails the way Saveable::Load turns into "damaged
//   file, defaults", and can save afterwards (a loaded save must never stop the next save).
#include "FuzzTarget.h"

#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"
#include "engine/time/Host.h"
#include "framework/saving/AdaptableClass.h"
#include "framework/saving/SaveFileError.h"
#include "framework/saving/SaveJson.h"
#include "framework/saving/SaveSystem.h"
#include "framework/saving/StaticContainer.h"
#include "framework/saving/nrbf/Describe.h"
#include "framework/saving/nrbf/GraphReader.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/NrbfError.h"

#include <string>
#include <vector>

namespace fuzz {

// A storable class, so that files naming it reach the reader's class path (every field kind it stores).
struct FuzzProfile : quorvel::Saving::Runtime::AdaptableClass {
    QV_REFLECT();

public:
    std::string name;
    std::int32_t level = 0;
    std::int64_t score = 0;
    float volume = 0.0f;
    double ratio = 0.0;
    bool tutorial = false;
    engine::Vector3 spawn;
    engine::Vector3Int cell;
    engine::Quaternion facing;
    std::vector<std::int32_t> unlocked;
    std::vector<std::string> tags;
    std::vector<bool> flags;
    std::vector<float> weights;
    std::vector<double> times;
    std::vector<std::int64_t> totals;
};

} // namespace fuzz

QV_TYPE(fuzz::FuzzProfile, "quorvel.Saving.Tests.Profile")
    .Module("quorvel.Saving.Tests")
    .Base<quorvel::Saving::Runtime::AdaptableClass>()
    .Field("name", &Self::name)
    .Attribute(quorvel::Saving::Runtime::AdaptedValueAttribute("Player"))
    .Field("level", &Self::level)
    .Field("score", &Self::score)
    .Field("volume", &Self::volume)
    .Field("ratio", &Self::ratio)
    .Field("tutorial", &Self::tutorial)
    .Field("spawn", &Self::spawn)
    .Field("cell", &Self::cell)
    .Field("facing", &Self::facing)
    .Field("unlocked", &Self::unlocked)
    .Field("tags", &Self::tags)
    .Field("flags", &Self::flags)
    .Field("weights", &Self::weights)
    .Field("times", &Self::times)
    .Field("totals", &Self::totals);

namespace fuzz {
namespace {

using namespace quorvel::Saving;
using Runtime::SaveableBase;
using Runtime::SaveFileError;
using Runtime::SaveSystem;

// Runs `step`; any exception becomes a Finding that says which promise broke.
template <class F> auto Promise(const char* what, F&& step) {
    try {
        return step();
    } catch (const Finding&) {
        throw;
    } catch (const std::exception& error) {
        throw Finding(std::string(what) + ": " + error.what());
    }
}

void RecordGraph(std::span<const std::uint8_t> bytes) {
    Nrbf::Graph graph;
    try {
        graph = Nrbf::ReadGraph(bytes);
    } catch (const Nrbf::NrbfError&) {
        return;
    }
    const std::string text =
        Promise("describing a graph that was read", [&] { return Nrbf::Describe(graph); });
    std::vector<std::uint8_t> written;
    try {
        written = Nrbf::WriteGraph(graph);
    } catch (const Nrbf::NrbfError&) {
        return; // shapes only hand-made streams have (a struct that contains itself)
    }
    const std::string again =
        Promise("reading back a written graph", [&] { return Nrbf::Describe(Nrbf::ReadGraph(written)); });
    if (again != text) {
        throw Finding("the record graph changed when written and read back:\n" + text + "\n---\n" + again);
    }
}

// Saveable::Load's view: these failures mean "damaged file, take the defaults"; anything else escapes it.
template <class F> bool LoadsOrIsDamaged(F&& load) {
    try {
        load();
        return true;
    } catch (const SaveFileError&) {
    } catch (const engine::InvalidCastException&) {
    } catch (const engine::ArgumentException&) {
    } catch (const engine::NullReferenceException&) {
    }
    return false;
}

} // namespace

struct SaveFileTarget::State {
    engine::LogCapture log;
    engine::Host host;
    Runtime::StaticContainer container;
    std::vector<SaveableBase*> saveables; // the container, then the authored saves (with the package)
};

SaveFileTarget::SaveFileTarget() : state_(std::make_unique<State>()) {
    engine::AssetDatabase& assets = engine::AssetDatabase::Current();
    assets.SetRoot(std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/saving/content");
    auto& system = assets.Load<SaveSystem>("saves/SaveSystem.asset.json");
    state_->saveables.push_back(&state_->container);
    for (const auto& save : system.Saves()) {
        if (SaveableBase* saveable = save.Get()) {
            state_->saveables.push_back(saveable);
        }
    }
}

SaveFileTarget::~SaveFileTarget() = default;

void SaveFileTarget::Run(std::span<const std::uint8_t> bytes) {
    state_->log.Clear(); // what the saveables reported about the last input
    RecordGraph(bytes);

    Runtime::SaveSerializer& serializer = SaveSystem::Core::Serializer();
    engine::Boxed value;
    try {
        value = serializer.Deserialize(bytes, "fuzz.save");
    } catch (const SaveFileError&) {
        return;
    }
    const std::string json =
        Promise("showing a save that was read as JSON", [&] { return Runtime::SaveToJson(value).dump(); });
    const std::vector<std::uint8_t> written =
        Promise("writing a save that was read", [&] { return serializer.Serialize(value); });
    const std::string again = Promise("reading back a written save", [&] {
        return Runtime::SaveToJson(serializer.Deserialize(written, "rewritten.save")).dump();
    });
    if (again != json) {
        throw Finding("the save changed when written and read back:\n" + json + "\n---\n" + again);
    }

    for (SaveableBase* saveable : state_->saveables) {
        const bool loaded = Promise("loading a save into a saveable", [&] {
            return LoadsOrIsDamaged([&] { saveable->DeserializeWithoutType(value); });
        });
        if (!loaded) {
            Promise("taking the defaults after a damaged save", [&] { saveable->LoadDefault(); });
        }
        Promise("saving after a load", [&] { serializer.Serialize(saveable->SerializeWithoutType()); });
    }
}

} // namespace fuzz
