// The haptic calls: each type's rumble pattern, the first pulse at once and the rest as a routine of
// the host component, and the record of every call.
#include "platform/haptics/Haptics.h"

#include "platform/haptics/ControllerRumble.h"

#include "engine/app/Log.h"
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace platform::haptics {

namespace {

// Turns a haptic type into timed motor pulses and keeps a journal of the calls. The named
// shortcuts go to Play, which looks up the pattern, sends the first pulse at once, leaves the
// others to a PlayRest routine on the host, and then books the call whether or not a controller
// took it. Pulses leave through one replaceable output, or through ControllerRumble while none is
// set. The journal and the output are static, shared by all callers. Names are looked up by the
// enum's value, so their order must follow it.
constexpr std::array<std::string_view, HapticTypeCount> kNames = {
    "LightImpact", "MediumImpact", "HeavyImpact", "Success", "Failure", "Warning"};

// Impacts are one tap of rising strength; the notifications are small rhythms a hand tells apart.
constexpr Pulse kLight[] = {{0.15f, 0.35f, 0.04f, 0.0f}};
constexpr Pulse kMedium[] = {{0.35f, 0.6f, 0.06f, 0.0f}};
constexpr Pulse kHeavy[] = {{0.8f, 1.0f, 0.09f, 0.0f}};
constexpr Pulse kSuccess[] = {{0.3f, 0.5f, 0.05f, 0.08f}, {0.6f, 0.9f, 0.08f, 0.0f}};
// The pulses start at about 0, 0.14 and 0.28 seconds: each wait covers the previous pulse and its
// pause, 0.08 + 0.06. The last pulse's pause is not read.
constexpr Pulse kFailure[] = {
    {0.7f, 0.8f, 0.08f, 0.06f}, {0.7f, 0.8f, 0.08f, 0.06f}, {1.0f, 1.0f, 0.12f, 0.0f}};
constexpr Pulse kWarning[] = {{0.5f, 0.6f, 0.07f, 0.1f}, {0.5f, 0.6f, 0.07f, 0.0f}};

constexpr std::size_t kKeptRecords = 256;

struct Journal {
    std::array<std::size_t, HapticTypeCount> counts{};
    std::vector<HapticRecord> records;
    bool silenceLogged = false; // a haptic that reached no controller was logged once
};

Journal& GetJournal() {
    static Journal journal;
    return journal;
}

RumbleOutput& Output() {
    static RumbleOutput output;
    return output;
}

int Rumble(int controller, const Pulse& pulse) {
    // Rounded, because the float product can land just under a whole number and a plain cast would
    // then lose a millisecond; 0.07 seconds is 70 ms.
    const auto ms = static_cast<std::uint32_t>(std::lround(pulse.seconds * 1000.0f));
    const RumbleOutput& output = Output();
    return output ? output(controller, pulse.lowFrequency, pulse.highFrequency, ms)
                  : ControllerRumble::Rumble(controller, pulse.lowFrequency, pulse.highFrequency, ms);
}

// The routine keeps the span across its waits, so the pulses must outlive it, as the static tables
// above do. It starts at 1 because Play has already sent the first pulse.
engine::Routine PlayRest(std::span<const Pulse> pattern, int controller) {
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        const Pulse& before = pattern[i - 1];
        co_await engine::WaitForSecondsRealtime(static_cast<double>(before.seconds + before.pauseAfter));
        Rumble(controller, pattern[i]);
    }
}

} // namespace

std::string_view HapticTypeName(HapticType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

std::span<const Pulse> Pattern(HapticType type) {
    switch (type) {
    case HapticType::LightImpact:
        return kLight;
    case HapticType::MediumImpact:
        return kMedium;
    case HapticType::HeavyImpact:
        return kHeavy;
    case HapticType::Success:
        return kSuccess;
    case HapticType::Failure:
        return kFailure;
    case HapticType::Warning:
        return kWarning;
    }
    // A value outside the enum ends here, with an empty pattern.
    return {};
}

void Play(HapticType type, const HapticOptions& options) {
    const std::span<const Pulse> pattern = Pattern(type);
    int rumbled = 0;
    if (options.controllerRumble && !pattern.empty()) {
        rumbled = Rumble(options.controller, pattern.front());
        // The rest plays only if a controller took the first pulse and an active host can run the
        // routine. Without a host, Success is just its first pulse.
        if (rumbled > 0 && pattern.size() > 1 && options.host != nullptr &&
            options.host->IsActiveAndEnabled()) {
            options.host->StartRoutine(PlayRest(pattern, options.controller));
        }
    }

    Journal& journal = GetJournal();
    ++journal.counts[static_cast<std::size_t>(type)];
    // The oldest record goes before the new one is added, so at most 256 stay. The counts are not
    // trimmed: after 300 calls they total 300.
    if (journal.records.size() >= kKeptRecords) {
        journal.records.erase(journal.records.begin());
    }
    // The rumbled number is that of the first pulse alone; later pulses have not played yet and do
    // not update the record.
    journal.records.push_back({type, options.fallBackToVibration, options.controllerRumble,
                               engine::Ref<engine::Component>(options.host), options.controller, rumbled});
    // A phone without a controller plays every tap's haptic: one line says so, not one per tap.
    if (rumbled > 0) {
        engine::Log::Info("Haptics: " + std::string(HapticTypeName(type)) +
                          " (controllers rumbled: " + std::to_string(rumbled) + ")");
    } else if (!journal.silenceLogged) {
        journal.silenceLogged = true;
        engine::Log::Info("Haptics: " + std::string(HapticTypeName(type)) +
                          " reached no game controller; later haptics that reach none are not logged");
    }
}

// Setting an empty output sends the pulses to the game controllers again.
void SetRumbleOutput(RumbleOutput output) {
    Output() = std::move(output);
}

void LightImpact(const HapticOptions& options) {
    Play(HapticType::LightImpact, options);
}
void MediumImpact(const HapticOptions& options) {
    Play(HapticType::MediumImpact, options);
}
void HeavyImpact(const HapticOptions& options) {
    Play(HapticType::HeavyImpact, options);
}
void Success(const HapticOptions& options) {
    Play(HapticType::Success, options);
}
void Failure(const HapticOptions& options) {
    Play(HapticType::Failure, options);
}
void Warning(const HapticOptions& options) {
    Play(HapticType::Warning, options);
}

std::size_t Count(HapticType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < HapticTypeCount ? GetJournal().counts[index] : 0;
}

std::size_t TotalCount() {
    std::size_t total = 0;
    for (const std::size_t count : GetJournal().counts) {
        total += count;
    }
    return total;
}

// This is the live list, oldest first. Later calls of Play change it and can move its elements, so
// copy what has to last.
const std::vector<HapticRecord>& Records() {
    return GetJournal().records;
}

// Also lets the next haptic that reaches no controller be logged again. The rumble output and
// routines already playing are left alone.
void ResetRecords() {
    Journal& journal = GetJournal();
    journal.counts.fill(0);
    journal.records.clear();
    journal.silenceLogged = false;
}

} // namespace platform::haptics
