// The reliability tests' game state: values of a generation, and the generation a load found.
#include "SavedGame.h"

#include "engine/app/LogCapture.h"
#include "engine/app/PersistentData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/time/Host.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/members/CollectionMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "framework/saving/SaveableBase.h"
#include "framework/saving/StaticContainer.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quorvel::Saving::Runtime::Reliability {
namespace {

using namespace MVVM::Runtime;
using namespace MVVM::Runtime::Members;

// Fills the fixture's data models and key-value store with values computed from one generation
// number, and later works that number back out of what a load restored. Writing and checking both
// build the same Values, so the expected state never has to be stored beside the save files.
// Reading takes one restored number as the generation, recomputes the rest from it and collects
// mismatches as text instead of stopping at the first. Model members are looked up in the current
// asset database, so a host must be running, and the save system must be initialised before values
// are applied or read.
constexpr const char* kProgress = "data/Progress.asset.json";
constexpr const char* kOptions = "data/Options.asset.json";
constexpr const char* kStats = "data/Stats.asset.json";

// Looks the member up anew at each call, so no reference is kept from one host to the next. A
// wrong name or a wrong member type ends in the exception rather than a null dereference.
template <class Member> Member& Find(const char* model, const char* name) {
    auto* member = engine::AssetDatabase::Current().Load(model).FindSubAsset<Member>(name);
    if (member == nullptr) {
        throw std::logic_error(std::string(model) + " has no member " + name + " of the expected kind");
    }
    return *member;
}

// The values of a generation, one per saved member.
struct Values {
    // The LL factor makes the product 64-bit: generation 3 gives 3000000021, which a 32-bit
    // integer cannot hold.
    explicit Values(int g)
        : money(g), speed(g + 0.25), audio(g % 2 == 1), best(g * 1'000'000'007LL),
          volume(static_cast<float>(g) / 4.0f), nickname("n" + std::to_string(g)), sound(g % 2 == 0), runs(g),
          note("generation " + std::to_string(g)) {
        // One to four entries for a generation from 0 up: 6 gives 6, 7, 8.
        for (int i = 0; i <= g % 4; ++i) {
            wheels.push_back(g + i);
        }
        // Zero to two entries, so empty collections are covered too: 6 gives none, while 5 gives
        // the flags false, true and the tags tag5, tag6.
        for (int i = 0; i < g % 3; ++i) {
            flags.push_back((g + i) % 2 == 0);
            tags.push_back("tag" + std::to_string(g + i));
        }
    }

    std::int32_t money;
    double speed;
    bool audio;
    std::int64_t best;
    float volume;
    std::string nickname;
    bool sound;
    std::int32_t runs;
    std::string note;
    std::vector<std::int32_t> wheels;
    std::vector<bool> flags;
    std::vector<std::string> tags;
};

std::string NameOf(int generation) {
    return "run " + std::to_string(generation);
}

// Collects the members that do not hold the generation's value.
class Check {
public:
    explicit Check(std::string file) : file_(std::move(file)) {}
    template <class T> void Equal(const char* member, const T& actual, const T& expected) {
        if (!(actual == expected)) {
            faults_ << file_ << ": " << member << " does not hold its value of the generation; ";
        }
    }
    std::string Faults() const { return faults_.str(); }

private:
    std::string file_;
    std::ostringstream faults_;
};

// Null counts as not loaded, so Read leaves that file's generation empty instead of reporting
// defaults as a fault.
bool Loaded(const SaveableBase* saveable) {
    return saveable != nullptr && saveable->SuccessfulyLoaded();
}

} // namespace

SavedGame::SavedGame() {
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    db.SetRoot(std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/saving/content");
    // Keeps only the address; the object is not owned here.
    system_ = &db.Load<SaveSystem>("saves/SaveSystem.asset.json");
}

// Changes values in memory only; a file is written when the caller then runs SaveAll.
void SavedGame::Apply(int generation, std::size_t padding) const {
    const Values v(generation);
    Find<IntProperty>(kProgress, "Money").SetValue(v.money);
    Find<DoubleProperty>(kProgress, "Speed").SetValue(v.speed);
    Find<IntCollectionProperty>(kProgress, "Wheels").SetValue(v.wheels);
    Find<StringProperty>(kProgress, "Name").SetValue(NameOf(generation) + std::string(padding, 'x'));
    Find<BoolProperty>(kProgress, "Audio").SetValue(v.audio);
    Find<LongProperty>(kProgress, "Best").SetValue(v.best);
    Find<FloatProperty>(kProgress, "Volume").SetValue(v.volume);
    Find<BoolCollectionProperty>(kProgress, "Flags").SetValue(v.flags);
    Find<StringCollectionProperty>(kProgress, "Tags").SetValue(v.tags);
    Find<StringProperty>(kProgress, "Nickname").SetValue(v.nickname);
    Find<BoolProperty>(kOptions, "Sound").SetValue(v.sound);
    Find<IntProperty>(kStats, "Runs").SetValue(v.runs);
    StaticContainer* container = SaveSystem::Container();
    if (container == nullptr) {
        throw std::logic_error("the save system is not initialised");
    }
    container->SetInt("generation", generation);
    container->SetString("note", v.note);
}

SavedGame::Generations SavedGame::Read() const {
    Generations found;
    const auto& saves = system_->Saves();
    // The saves are told apart by position below, so the count is checked before indexing.
    if (saves.size() != 2) {
        throw std::logic_error("the save system of the fixture has two saves (progress, package)");
    }
    if (Loaded(saves[0].Get())) {
        // Money serves as the generation and the other values are measured against it, so a wrong
        // Money shows up as faults in the others.
        const int g = Find<IntProperty>(kProgress, "Money").Value();
        const Values v(g);
        Check check("PROGRESS");
        check.Equal("Speed", Find<DoubleProperty>(kProgress, "Speed").Value(), v.speed);
        check.Equal("Wheels", Find<IntCollectionProperty>(kProgress, "Wheels").Value(), v.wheels);
        const std::string& name = Find<StringProperty>(kProgress, "Name").Value();
        check.Equal("Name", name.substr(0, NameOf(g).size()), NameOf(g));
        // The prefix test alone would accept "run 12" for generation 1; here the leftover "2" is
        // not an x, so it is caught. With no padding the search starts at the end and also gives
        // npos.
        check.Equal("Name padding", name.find_first_not_of('x', NameOf(g).size()), std::string::npos);
        check.Equal("Audio", Find<BoolProperty>(kProgress, "Audio").Value(), v.audio);
        check.Equal("Best", Find<LongProperty>(kProgress, "Best").Value(), v.best);
        check.Equal("Volume", Find<FloatProperty>(kProgress, "Volume").Value(), v.volume);
        check.Equal("Flags", Find<BoolCollectionProperty>(kProgress, "Flags").Value(), v.flags);
        check.Equal("Tags", Find<StringCollectionProperty>(kProgress, "Tags").Value(), v.tags);
        check.Equal("Nickname", Find<StringProperty>(kProgress, "Nickname").Value(), v.nickname);
        check.Equal("Sound", Find<BoolProperty>(kOptions, "Sound").Value(), v.sound);
        found.progress = g;
        found.fault += check.Faults();
    }
    if (Loaded(saves[1].Get())) {
        // Runs is the generation itself and the only value read from this save, so there is
        // nothing to compare it with.
        found.package = Find<IntProperty>(kStats, "Runs").Value();
    }
    if (const StaticContainer* container = SaveSystem::Container(); Loaded(container)) {
        // If this yields -1, the expected note becomes "generation -1", which no positive
        // generation writes.
        const int g = container->GetInt("generation", -1);
        Check check("STATIC_CONTAINER");
        check.Equal("note", container->GetString("note"), Values(g).note);
        found.container = g;
        found.fault += check.Faults();
    }
    return found;
}

SavedGame::Restart SavedGame::Relaunch(const std::filesystem::path& folder) {
    Restart restart;
    // Set before the host and save system exist, so that Init loads from this folder.
    engine::PersistentData::SetOverride(folder);
    {
        // Declared outside the host's scope, so it also captures what is logged during shutdown
        // and outlives the host for the loop below.
        engine::LogCapture log;
        {
            engine::Host host;
            const SavedGame game;
            game.System().Init();
            // Copied out as plain values, which stay valid once the host is gone.
            restart.generations = game.Read();
            host.Shutdown();
        }
        for (const engine::LogEntry& entry : log.Entries()) {
            if (entry.type != engine::LogType::Log && entry.type != engine::LogType::Warning) {
                restart.errors.push_back(entry.text);
            }
        }
    }
    engine::PersistentData::SetOverride({});
    return restart;
}

} // namespace quorvel::Saving::Runtime::Reliability
