// TweeningUtil: the tween engine's log lines.
#include "framework/tweening/TweeningUtil.h"

#include "engine/core/Format.h"

#include <string>

namespace quorvel::Tweening::Runtime {

// Puts the SOURCE prefix before the tween engine's messages and writes them to the engine log.
void TweeningUtil::Log(std::string_view message, engine::LogType logType) {
    engine::Log::Write(logType, engine::Format("{0}: {1}", std::string(SOURCE), std::string(message)));
}

void TweeningUtil::LogExceptionWithMessage(const std::exception& exception, std::string_view message) {
    Log(std::string(message) + "\n" + exception.what());
}

// Both outputs are zeroed even though the result is false, so a caller that ignores the result
// does not read uninitialised floats.
bool TweeningUtil::GetEditorPlaybackData(float& deltaTime, float& unscaledDeltaTime) {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    return false;
}

} // namespace quorvel::Tweening::Runtime
