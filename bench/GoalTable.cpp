// The goal table: which figure of which run is compared with which baseline, and what counts as met.
// Goals of the game as a whole: a frame of game and framework work under 0.25 ms on one core, no heap
// allocation per frame once a level runs, start-up under 150 ms, a save that fits in a frame, and costs
// that grow no worse than linearly with the number of rivals and of running tweens. Framework services
// are held against a peer doing the same work (no slower than it, unless the row says why a margin is
// fair) and allocate nothing per call.
#include "GoalTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

enum class Unit { Seconds, Milliseconds, Count, Bytes, PerItemSeconds };

// A figure: the time per iteration of a run (counter empty; wall time, or CPU time when `cpu`) or one of
// its counters, times `scale`.
struct Metric {
    std::string run;
    std::string counter;
    double scale = 1.0;
    bool cpu = false;
};

enum class Goal {
    None,        // shown for reference
    ValueBelow,  // value < limit
    ValueAtMost, // value <= limit
    RatioAtMost, // value / baseline <= limit
};

struct Row {
    std::string figure;
    Metric value;
    Unit unit = Unit::Seconds;
    std::string baselineName;       // what the baseline is, in a few words
    std::optional<Metric> baseline; // none: a fixed baseline (`fixedBaseline`) or none at all
    std::optional<double> fixedBaseline;
    Goal goal = Goal::None;
    double limit = 0;
    bool ratioAsShare = false; // print the ratio as a percentage (a share of a budget)
};

// Values in these units are stored in seconds (time) or as they are (counts, bytes).
std::string Format(double value, Unit unit) {
    char text[64];
    switch (unit) {
    case Unit::Seconds:
    case Unit::PerItemSeconds: {
        const double a = std::fabs(value);
        if (a >= 1.0) {
            std::snprintf(text, sizeof text, "%.3f s", value);
        } else if (a >= 1e-3) {
            std::snprintf(text, sizeof text, "%.3f ms", value * 1e3);
        } else if (a >= 1e-6) {
            std::snprintf(text, sizeof text, "%.3f us", value * 1e6);
        } else {
            std::snprintf(text, sizeof text, "%.2f ns", value * 1e9);
        }
        break;
    }
    case Unit::Milliseconds:
        std::snprintf(text, sizeof text, "%.3f ms", value * 1e3);
        break;
    case Unit::Count:
        if (value == std::floor(value) && std::fabs(value) < 1e15) {
            std::snprintf(text, sizeof text, "%.0f", value);
        } else {
            std::snprintf(text, sizeof text, "%.2f", value);
        }
        break;
    case Unit::Bytes:
        std::snprintf(text, sizeof text, "%.0f B", value);
        break;
    }
    return text;
}

std::string FormatRatio(double ratio, bool share) {
    char text[32];
    if (share) {
        std::snprintf(text, sizeof text, "%.2f %%", ratio * 100.0);
    } else if (ratio >= 100.0) {
        std::snprintf(text, sizeof text, "x%.0f", ratio);
    } else {
        std::snprintf(text, sizeof text, "x%.3g", ratio);
    }
    return text;
}

std::string FormatGoal(const Row& row) {
    char text[48];
    switch (row.goal) {
    case Goal::None:
        return "-";
    case Goal::ValueBelow:
        return "< " + Format(row.limit, row.unit);
    case Goal::ValueAtMost:
        return "<= " + Format(row.limit, row.unit);
    case Goal::RatioAtMost:
        std::snprintf(text, sizeof text, "ratio <= %.3g", row.limit);
        return text;
    }
    return "-";
}

// The figure, or why there is none.
std::optional<double> Read(const Results& results, const Metric& metric, std::string& why) {
    const auto found = results.find(metric.run);
    if (found == results.end()) {
        why = "not run";
        return std::nullopt;
    }
    if (!found->second.error.empty()) {
        why = found->second.error;
        return std::nullopt;
    }
    if (metric.counter.empty()) {
        return (metric.cpu ? found->second.cpuSecondsPerIteration : found->second.secondsPerIteration) *
               metric.scale;
    }
    const auto counter = found->second.counters.find(metric.counter);
    if (counter == found->second.counters.end()) {
        why = "no " + metric.counter;
        return std::nullopt;
    }
    return counter->second * metric.scale;
}

Metric Time(std::string run) {
    return {std::move(run), {}, 1.0};
}
// Frames are measured on the CPU: the goal is a share of one core, and the machine may be busy.
Metric Cpu(std::string run) {
    return {std::move(run), {}, 1.0, true};
}
Metric Counter(std::string run, std::string counter, double scale = 1.0) {
    return {std::move(run), std::move(counter), scale};
}

// Frame cost against one 60 fps frame.
Row FrameRow(std::string figure, Metric value, std::optional<double> below = std::nullopt) {
    Row row{std::move(figure), std::move(value), Unit::Seconds, "60 fps frame", std::nullopt, kFrameBudget};
    row.ratioAsShare = true;
    if (below) {
        row.goal = Goal::ValueBelow;
        row.limit = *below;
    }
    return row;
}

Row AllocRow(std::string figure, Metric value) {
    Row row{std::move(figure), std::move(value), Unit::Count, "-", std::nullopt, std::nullopt};
    row.goal = Goal::ValueAtMost;
    row.limit = 0;
    return row;
}

Row PeerRow(std::string figure, Metric value, std::string peer, Metric baseline, double atMost,
            Unit unit = Unit::Seconds) {
    Row row{std::move(figure), std::move(value), unit, std::move(peer), std::move(baseline), std::nullopt};
    row.goal = Goal::RatioAtMost;
    row.limit = atMost;
    return row;
}

// Growth from one size to the next: linear or better means the ratio stays at or under the size ratio.
// A fifth more is allowed for noise and caches (a larger world fits the caches less well); a quadratic
// step would show the square of the size ratio.
constexpr double kLinearSlack = 1.2;

Row GrowthRow(std::string figure, const std::string& family, int from, int to, std::string counter = {}) {
    Row row{std::move(figure),
            {family + "/" + std::to_string(to), counter, 1.0, true},
            Unit::Seconds,
            "same at " + std::to_string(from),
            Metric{family + "/" + std::to_string(from), counter, 1.0, true},
            std::nullopt};
    row.goal = Goal::RatioAtMost;
    row.limit = static_cast<double>(to) / from * kLinearSlack;
    return row;
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    // The whole game, headless: a level in progress, driven like a player.
    rows.push_back(FrameRow("game frame: level running (taps, buys)", Cpu("BM_GameFrame"), 0.25e-3));
    // Over all the played frames, the level changes during the run included: for reference.
    rows.push_back(Row{"game frame: allocations / frame, all", Counter("BM_GameFrame", "allocs/frame"),
                       Unit::Count, "-", std::nullopt, std::nullopt});
    rows.push_back(
        AllocRow("game frame: allocations / frame, steady", Counter("BM_GameFrame", "allocs/frame steady")));
    rows.push_back(
        AllocRow("game frame: allocations / frame, quiet", Counter("BM_GameFrame", "allocs/quiet")));
    // A level change loads scenes: it allocates, and is shown for reference.
    rows.push_back(Row{"game frame: allocations / level change",
                       Counter("BM_GameFrame", "allocs/level change"), Unit::Count, "-", std::nullopt,
                       std::nullopt});
    rows.push_back(FrameRow("game frame + draw data (reference)", Cpu("BM_GameFrame_DrawData")));
    rows.push_back(FrameRow("engine frame: no objects (reference)", Cpu("BM_EngineFrame_Empty")));
    // Start-up of the game process, headless, to the first frame of the saved level.
    {
        Row row{"start-up: process start to level frame",
                Counter("BM_Startup", "total_ms", 1e-3),
                Unit::Seconds,
                "-",
                std::nullopt,
                std::nullopt};
        row.goal = Goal::ValueBelow;
        row.limit = 0.150;
        rows.push_back(row);
    }
    rows.push_back(Row{"start-up: CPU time to level frame", Counter("BM_Startup", "cpu_ms", 1e-3),
                       Unit::Seconds, "start-up", Counter("BM_Startup", "total_ms", 1e-3), std::nullopt});
    rows.back().ratioAsShare = true;
    rows.back().goal = Goal::ValueBelow;
    rows.back().limit = 0.150;
    rows.push_back(Row{"start-up: of which content loading", Counter("BM_Startup", "content_ms", 1e-3),
                       Unit::Seconds, "start-up", Counter("BM_Startup", "total_ms", 1e-3), std::nullopt});
    rows.back().ratioAsShare = true;
    rows.push_back(Row{"start-up: of which save loading", Counter("BM_Startup", "saves_ms", 1e-3),
                       Unit::Seconds, "start-up", Counter("BM_Startup", "total_ms", 1e-3), std::nullopt});
    rows.back().ratioAsShare = true;
    // Saves: SaveAll of the game's data models, then of a save 100 times larger, beside Mono.
    for (const char* run : {"BM_SaveAll_Game", "BM_SaveAll_Game100x"}) {
        const std::string what = std::string(run) == "BM_SaveAll_Game" ? "game data" : "game data x100";
        Row time = PeerRow("SaveAll " + what + ": time", Time(run), "Mono formatter",
                           Counter(run, "mono_ms", 1e-3), 1.0);
        rows.push_back(time);
        rows.push_back(FrameRow("SaveAll " + what + ": in frames", Time(run), kFrameBudget));
        rows.push_back(PeerRow("SaveAll " + what + ": file size", Counter(run, "bytes"), "Mono formatter",
                               Counter(run, "mono_bytes"), 1.0, Unit::Bytes));
    }
    rows.push_back(PeerRow("save write 1000x20 (serializer)",
                           Counter("BM_SaveWrite_1000x20", "ours_ms", 1e-3), "Mono formatter",
                           Counter("BM_SaveWrite_1000x20", "mono_ms", 1e-3), 1.0));
    rows.push_back(PeerRow("save read 1000x20 (serializer)", Counter("BM_SaveRead_1000x20", "ours_ms", 1e-3),
                           "Mono formatter", Counter("BM_SaveRead_1000x20", "mono_ms", 1e-3), 1.0));
    // Scaling of the game frame with rivals on the road, and of a frame with running tweens.
    rows.push_back(FrameRow("frame with 10 rivals", Cpu("BM_GameFrame_Rivals/10")));
    rows.push_back(FrameRow("frame with 100 rivals", Cpu("BM_GameFrame_Rivals/100")));
    rows.push_back(FrameRow("frame with 1000 rivals", Cpu("BM_GameFrame_Rivals/1000")));
    rows.push_back(GrowthRow("rivals 10 -> 100", "BM_GameFrame_Rivals", 10, 100));
    rows.push_back(GrowthRow("rivals 100 -> 1000", "BM_GameFrame_Rivals", 100, 1000));
    for (const char* family : {"BM_FrameworkTweens_Frame", "BM_AnimTweens_Frame"}) {
        const std::string what =
            std::string(family) == "BM_FrameworkTweens_Frame" ? "framework tweens" : "game tweens (anim)";
        rows.push_back(FrameRow("frame with 10 " + what, Cpu(std::string(family) + "/10")));
        rows.push_back(FrameRow("frame with 1000 " + what, Cpu(std::string(family) + "/1000")));
        rows.push_back(FrameRow("frame with 10000 " + what, Cpu(std::string(family) + "/10000")));
        rows.push_back(GrowthRow(what + " 10 -> 1000", family, 10, 1000));
        rows.push_back(GrowthRow(what + " 1000 -> 10000", family, 1000, 10000));
        rows.push_back(AllocRow(what + ": allocations / frame",
                                Counter(std::string(family) + "/10000", "allocs/frame")));
    }
    // Framework services beside their peers.
    // For reference: the engine does more than the loop (modules behind an interface, handles, pools);
    // its goals are the frame rows above (cost, growth, no allocation).
    {
        Row row = PeerRow("tween engine tick, per tween (10000)",
                          Counter("BM_TweenEngine_Tick/10000", "time/tween"), "plain SoA loop",
                          Counter("BM_PlainSoA_Tick/10000", "time/tween"), 0.0, Unit::PerItemSeconds);
        row.goal = Goal::None;
        rows.push_back(row);
    }
    rows.push_back(
        AllocRow("tween engine tick: allocations", Counter("BM_TweenEngine_Tick/10000", "allocs/tick")));
    // The list walks an immutable snapshot it takes with one atomic load (subscribing never blocks a
    // notification): twice a bare loop at most.
    rows.push_back(PeerRow("callback list, 8 subscribers", Cpu("BM_CallbackList_Invoke/8"),
                           "std::function loop", Cpu("BM_StdFunctionVector_Invoke/8"), 2.0));
    rows.push_back(PeerRow("member write notifying 8", Cpu("BM_PropertyWrite_NotifyMethods/8"),
                           "Boost.Signals2", Cpu("BM_Signals2_Notify/8"), 1.0));
    rows.push_back(PeerRow("member write notifying 8", Cpu("BM_PropertyWrite_NotifyMethods/8"), "sigc++",
                           Cpu("BM_Sigc_Notify/8"), 1.0));
    rows.push_back(
        AllocRow("member write: allocations", Counter("BM_PropertyWrite_NotifyMethods/8", "allocs/notify")));
    rows.push_back(PeerRow("pool get+release, 8 children", Cpu("BM_ComponentPool_GetRelease/8"),
                           "clone + destroy", Cpu("BM_Instantiate_Destroy/8"), 1.0));
    rows.push_back(
        AllocRow("pool get+release: allocations", Counter("BM_ComponentPool_GetRelease/8", "allocs/iter")));
    rows.push_back(FrameRow("render 500 meshes (SDL, software GL, wall)",
                            Time("BM_Render500MeshesAnd2000Particles/540/960")));
    return rows;
}

std::string Pad(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

} // namespace

int PrintGoalTable(std::ostream& out, const Results& results) {
    struct Line {
        std::string figure, value, baseline, ratio, goal, met;
    };
    std::vector<Line> lines;
    int missed = 0;
    for (const Row& row : Rows()) {
        std::string why;
        const std::optional<double> value = Read(results, row.value, why);
        if (!value && why == "not run") {
            continue;
        }
        Line line{row.figure, value ? Format(*value, row.unit) : "(" + why + ")", "", "", FormatGoal(row),
                  ""};
        std::optional<double> baseline = row.fixedBaseline;
        if (row.baseline) {
            std::string baselineWhy;
            baseline = Read(results, *row.baseline, baselineWhy);
            if (!baseline) {
                line.baseline = row.baselineName + " (" + baselineWhy + ")";
            }
        }
        if (baseline) {
            line.baseline = row.baselineName + " " + Format(*baseline, row.unit);
        } else if (line.baseline.empty()) {
            line.baseline = row.baselineName;
        }
        std::optional<double> ratio;
        if (value && baseline && *baseline != 0) {
            ratio = *value / *baseline;
            line.ratio = FormatRatio(*ratio, row.ratioAsShare);
        } else {
            line.ratio = "-";
        }
        std::optional<bool> met;
        switch (row.goal) {
        case Goal::None:
            break;
        case Goal::ValueBelow:
            if (value) {
                met = *value < row.limit;
            }
            break;
        case Goal::ValueAtMost:
            if (value) {
                met = *value <= row.limit;
            }
            break;
        case Goal::RatioAtMost:
            if (ratio) {
                met = *ratio <= row.limit;
            }
            break;
        }
        line.met = row.goal == Goal::None ? "" : !met ? "n/a" : *met ? "yes" : "NO";
        if (met && !*met) {
            ++missed;
        }
        lines.push_back(std::move(line));
    }
    std::size_t w[5] = {6, 5, 8, 5, 4};
    for (const Line& line : lines) {
        w[0] = std::max(w[0], line.figure.size());
        w[1] = std::max(w[1], line.value.size());
        w[2] = std::max(w[2], line.baseline.size());
        w[3] = std::max(w[3], line.ratio.size());
        w[4] = std::max(w[4], line.goal.size());
    }
    const std::string header = Pad("figure", w[0]) + "  " + Pad("value", w[1]) + "  " +
                               Pad("baseline", w[2]) + "  " + Pad("ratio", w[3]) + "  " + Pad("goal", w[4]) +
                               "  met";
    out << header << '\n' << std::string(header.size(), '-') << '\n';
    for (const Line& line : lines) {
        out << Pad(line.figure, w[0]) << "  " << Pad(line.value, w[1]) << "  " << Pad(line.baseline, w[2])
            << "  " << Pad(line.ratio, w[3]) << "  " << Pad(line.goal, w[4]) << "  " << line.met << '\n';
    }
    out << (missed == 0 ? "every measured goal is met" : std::to_string(missed) + " goal(s) missed") << '\n';
    return missed;
}

} // namespace bench
