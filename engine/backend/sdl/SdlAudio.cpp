// SdlAudio: starting SDL's audio with the dummy fallback, and the per-frame queue top-up.
#include "engine/backend/sdl/SdlAudio.h"

#include "engine/app/Log.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h" // AudioMixer.h uses it inline

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

void Silent(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA's library prints its own diagnostics on stderr, eight lines of "ALSA lib
// confmisc.c:855:(parse_card) cannot find card '0'" and the like, before SDL reports the failure that
// the warning above already says in one line. SDL loads the library at run time; loading it first (and
// keeping it loaded, so that SDL gets the same copy) lets us hand it a handler that prints nothing.
void QuietAlsa() {
    static const bool quieted = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
        if (alsa == nullptr) {
            return false;
        }
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set != nullptr && set(&Silent) == 0;
    }();
    static_cast<void>(quieted);
}

} // namespace

SdlAudio::SdlAudio(SdlAudioOptions options) : options_(options) {
    QuietAlsa();
    if (Start(nullptr)) {
        return;
    }
    // One line, whatever happens next: the game runs either way, silent.
    const std::string why = SDL_GetError();
    if (Start("dummy")) {
        Log::Warning("Audio: " + why + "; the game runs silent (SDL's dummy audio driver).");
    } else {
        Log::Warning("Audio: " + why + ", and SDL's dummy audio driver failed too (" + SDL_GetError() +
                     "); the game runs silent.");
    }
}

SdlAudio::~SdlAudio() {
    Stop();
}

bool SdlAudio::Start(const char* forcedDriver) {
    Stop();
    if (forcedDriver != nullptr) {
        // Overrides SDL_AUDIODRIVER from the environment for this start only.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    }
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (forcedDriver != nullptr) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!initialised) {
        const std::string error = SDL_GetError();
        const char* chosen = std::getenv("SDL_AUDIODRIVER");
        if (forcedDriver == nullptr && chosen != nullptr && *chosen != '\0') {
            SDL_SetError("SDL_AUDIODRIVER is '%s', which SDL cannot start (%s)", chosen, error.c_str());
        } else {
            SDL_SetError("SDL cannot start an audio driver (%s)", error.c_str());
        }
        return false;
    }
    started_ = true;

    SDL_AudioSpec want{};
    want.freq = options_.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(std::clamp(options_.channels, 1, 8));
    want.samples = 1024;
    want.callback = nullptr; // queued from the main thread
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        const std::string error = SDL_GetError();
        const char* driver = SDL_GetCurrentAudioDriver();
        Stop();
        SDL_SetError("the '%s' audio driver cannot open a device (%s)", driver != nullptr ? driver : "?",
                     error.c_str());
        return false;
    }
    driver_ = SDL_GetCurrentAudioDriver();
    sampleRate_ = have.freq;
    channels_ = have.channels;
    // The device starts playing at the first Pump, with samples queued: no underrun at the start.
    return true;
}

void SdlAudio::Stop() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        started_ = false;
    }
    driver_.clear();
}

void SdlAudio::Connect(AudioMixer& mixer) const {
    if (IsOpen()) {
        mixer.Open(sampleRate_, channels_);
    }
}

void SdlAudio::Pump(AudioMixer& mixer) {
    if (!IsOpen() || !mixer.IsOpen()) {
        return;
    }
    const auto frameBytes = static_cast<std::int64_t>(sizeof(float)) * channels_;
    const std::int64_t queued = static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_)) / frameBytes;
    const auto target = static_cast<std::int64_t>(std::ceil(options_.latency * sampleRate_));
    const std::int64_t missing = target - queued;
    if (missing <= 0) {
        return;
    }
    buffer_.resize(static_cast<std::size_t>(missing * channels_));
    mixer.Mix(buffer_);
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) == 0) {
        if (framesQueued_ == 0) {
            SDL_PauseAudioDevice(device_, 0);
        }
        framesQueued_ += missing;
    }
}

} // namespace engine
