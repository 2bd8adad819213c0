// TweeningUtil: how the tween engine writes to the engine log ("TWEENING: <message>"), and the editor
// playback hooks, which report nothing at run time.
#pragma once

#include "engine/app/Log.h"

#include <exception>
#include <string_view>

namespace quorvel::Tweening::Runtime {

class TweeningUtil {
public:
    TweeningUtil() = delete;

    static constexpr std::string_view SOURCE = "TWEENING";

    // Writes "{0}: {1}" with "TWEENING" and the message at the given level.
    static void Log(std::string_view message, engine::LogType logType = engine::LogType::Log);
    // The message, then the exception's text, at info level.
    static void LogExceptionWithMessage(const std::exception& exception, std::string_view message);

    // Editor previews only: always false at run time.
    static constexpr bool isEditorPlayback = false;
    // Editor previews only: there is no playback data at run time, so this returns false.
    static bool GetEditorPlaybackData(float& deltaTime, float& unscaledDeltaTime);
};

} // namespace quorvel::Tweening::Runtime
