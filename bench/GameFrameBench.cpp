// The whole game, headless, one frame per iteration: the real content started as the game starts
// (start scene, interface, the level workflow bringing in the first level and its environment), played
// like a player: taps on the TapArea five times a second and, once a second, a tap on one of the
// purchase buttons in turn (merge, add, speed, income), with money enough to buy. Rivals race, wheels
// spin, the interface tweens and counts. What a frame costs here is game and framework work only: the
// headless backend draws nothing and, here, does not gather draw data either. Counters: allocs/frame over the
// timed frames (level changes included: levels end and the next loads during the run), split into
// allocs/frame steady (frames of a running level, no scene loaded or unloaded) and allocs/level change
// (all the frames of one change, with the first frame of the new level), allocs/quiet over frames with no
// input at all, and what the player did (taps, buys, rivals on the road, levels loaded).
//
// BM_GameFrame_Rivals/N: the same level with N rivals on the rivals' lane (summoned by the level's
// EnemyManager, spaced along the lane) and no input, so the growth with the number of rivals shows.
// BM_GameFrame_DrawData: the same with the headless backend gathering the draw data, for reference.
// BM_EngineFrame_Empty: an engine frame with no objects, for reference.
#include "AllocationCounter.h"
#include "GameSession.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/time/Host.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "game/race/Enemy.h"
#include "game/race/EnemyManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kGameModel = "data/GameModel.asset.json";
constexpr int kTapEvery = 12; // frames: five taps a second
constexpr int kBuyEvery = 60; // frames: a purchase a second
constexpr int kWarmFrames = 240;
constexpr int kQuietFrames = 300;

template <class Member> Member& ModelMember(const char* name) {
    auto* member = dynamic_cast<Member*>(&engine::Assets().LoadSubAsset(kGameModel, name));
    if (member == nullptr) {
        throw std::runtime_error(std::string(kGameModel) + "#" + name + " is not of the expected kind");
    }
    return *member;
}

// Allocations of the played frames, split into frames of a running level and level changes (a run of
// consecutive change frames, with the frame after it, is one change).
struct FrameSplit {
    void Add(std::uint64_t allocations, bool changing) {
        if (changing || settling) {
            if (!inChange) {
                ++levelChanges;
            }
            inChange = true;
            changeAllocations += allocations;
            settling = changing;
        } else {
            inChange = false;
            ++steadyFrames;
            steadyAllocations += allocations;
        }
    }
    double SteadyPerFrame() const {
        return steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames)
                                : 0.0;
    }
    double PerLevelChange() const {
        return levelChanges > 0 ? static_cast<double>(changeAllocations) / static_cast<double>(levelChanges)
                                : 0.0;
    }

    std::uint64_t steadyAllocations = 0;
    std::uint64_t changeAllocations = 0;
    std::int64_t steadyFrames = 0;
    std::int64_t levelChanges = 0;
    bool inChange = false;
    bool settling = false;
};

// What a player does in one frame, by frame number.
class Player {
public:
    explicit Player(bench::GameSession& session) : session_(session) {}

    void Play(std::int64_t frame) {
        if (frame % kTapEvery == 0 && session_.Tap("TapArea")) {
            ++taps;
        }
        if (frame % kBuyEvery == kBuyEvery / 2) {
            static constexpr std::array<const char*, 4> kButtons = {"MergeButton", "AddButton", "SpeedButton",
                                                                    "IncomeButton"};
            if (session_.Tap(kButtons[static_cast<std::size_t>(buys_ % kButtons.size())])) {
                ++buys;
            }
            ++buys_;
        }
        // A level that ends goes on to the next (or again), as the player would after the panel shows.
        if (frame % kBuyEvery == 0) {
            session_.Tap("NextButton") || session_.Tap("RetryButton");
        }
    }

    std::int64_t taps = 0;
    std::int64_t buys = 0;

private:
    bench::GameSession& session_;
    std::int64_t buys_ = 0;
};

void StartLevel(bench::GameSession& session) {
    if (!session.WaitForLevel()) {
        throw std::runtime_error("no level was loaded");
    }
    // A player with money to spend: every purchase goes through.
    ModelMember<quorvel::MVVM::Runtime::Members::IntProperty>("Money").SetValue(50'000'000);
}

double Rivals() {
    return static_cast<double>(engine::FindObjectsOfType<Game::Scripts::Enemy>().size());
}

void PlayFrames(benchmark::State& state, bool collectDrawData) {
    bench::GameSession session(bench::GameSession::Options{.collectDrawData = collectDrawData});
    StartLevel(session);
    Player player(session);
    std::int64_t frame = 0;
    for (; frame < kWarmFrames; ++frame) {
        player.Play(frame);
        session.Frame();
    }
    std::int64_t frames = 0;
    // Each frame is counted as steady (a level running) or as part of a level change: a frame in which a
    // scene was loaded or unloaded or the level workflow was loading, and the frame after, in which the new
    // level's objects take their first-frame hooks.
    FrameSplit split;
    const bench::AllocationScope scope;
    {
        const bench::AllocationTrace trace("played game frames");
        for (auto _ : state) {
            const std::uint64_t changes = session.SceneChanges();
            const bool loading = bench::GameSession::LevelLoading();
            const std::uint64_t before = bench::AllocationCount();
            player.Play(frame++);
            session.Frame();
            split.Add(bench::AllocationCount() - before,
                      loading || bench::GameSession::LevelLoading() || session.SceneChanges() != changes);
            ++frames;
        }
    }
    state.counters["allocs/frame"] = static_cast<double>(scope.Allocations()) / static_cast<double>(frames);
    state.counters["allocs/frame steady"] = split.SteadyPerFrame();
    state.counters["steady frames"] = static_cast<double>(split.steadyFrames);
    state.counters["allocs/level change"] = split.PerLevelChange();
    state.counters["level changes"] = static_cast<double>(split.levelChanges);
    state.counters["taps"] = static_cast<double>(player.taps);
    state.counters["buys"] = static_cast<double>(player.buys);
    state.counters["rivals"] = Rivals();
    state.counters["levels"] = session.LevelsLoaded();
    const bench::AllocationScope quiet;
    {
        const bench::AllocationTrace trace("quiet game frames");
        for (int i = 0; i < kQuietFrames; ++i) {
            session.Frame();
        }
    }
    state.counters["allocs/quiet"] = static_cast<double>(quiet.Allocations()) / kQuietFrames;
}

void BM_GameFrame(benchmark::State& state) {
    PlayFrames(state, false);
}

// The same with the draw data gathered, as a renderer would read it (a reference: drawing is excluded).
void BM_GameFrame_DrawData(benchmark::State& state) {
    PlayFrames(state, true);
}

void BM_GameFrame_Rivals(benchmark::State& state) {
    bench::GameSession session;
    StartLevel(session);
    auto* manager = engine::FindObjectOfType<Game::Scripts::EnemyManager>();
    const engine::GameObject* spawn = engine::GameObject::Find("EnemySpawnPoint");
    if (manager == nullptr || spawn == nullptr) {
        state.SkipWithError("the level has no EnemyManager or EnemySpawnPoint");
        return;
    }
    const engine::Vector3 start = spawn->GetTransform()->Position();
    for (std::int64_t i = static_cast<std::int64_t>(Rivals()); i < state.range(0); ++i) {
        manager->SummonEnemy(start + engine::Vector3(static_cast<float>(i) * 4.0f, 0.0f, 0.0f));
    }
    for (int i = 0; i < 60; ++i) {
        session.Frame();
    }
    for (auto _ : state) {
        session.Frame();
    }
    state.counters["rivals"] = Rivals();
    const bench::AllocationScope quiet;
    for (int i = 0; i < 60; ++i) {
        session.Frame();
    }
    state.counters["allocs/frame"] = static_cast<double>(quiet.Allocations()) / 60.0;
}

void BM_EngineFrame_Empty(benchmark::State& state) {
    engine::Host host(engine::Host::ClockKind::Virtual);
    engine::HeadlessBackend backend;
    backend.Attach(host);
    host.RunFrames(3);
    for (auto _ : state) {
        host.RunFrame();
    }
    host.Shutdown();
}

} // namespace

BENCHMARK(BM_GameFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame_DrawData)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame_Rivals)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame_Empty)->Unit(benchmark::kMicrosecond);
