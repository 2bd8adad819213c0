// Machines without a display: DisplayAvailable says why in a few words that name the variable and its
// value, and a window backend refuses to open rather than draw an invisible window through SDL's
// off-screen driver (the caller then runs headless).
#include "engine/backend/sdl/SdlBackend.h"

#include "ScopedEnvironment.h"
#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine::test {
namespace {

TEST(SdlDisplay, NoDisplayIsNamedAndOpensNoWindow) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        const char* why;
    };
    // Display 4093 is nowhere: no X server or compositor listens there.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {":4093", nullptr, nullptr, "nothing answers at DISPLAY=':4093'"},
        {nullptr, "wayland-4093", nullptr, "nothing answers at WAYLAND_DISPLAY='wayland-4093'"},
        {":4093", nullptr, "dummy", "SDL_VIDEODRIVER is 'dummy', which shows no window"},
        {":4093", nullptr, "offscreen", "SDL_VIDEODRIVER is 'offscreen', which shows no window"},
        {":4093", nullptr, "no-such-driver", "SDL_VIDEODRIVER is 'no-such-driver', which SDL cannot start"},
    };
    for (const Case& c : cases) {
        const ScopedEnvironment display("DISPLAY", c.display);
        const ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedEnvironment driver("SDL_VIDEODRIVER", c.driver);
        std::string why;
        EXPECT_FALSE(SdlBackend::DisplayAvailable(&why)) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;

        SdlBackendOptions window;
        window.audio = false;
        try {
            SdlBackend backend(window);
            ADD_FAILURE() << "a window opened on SDL's '" << backend.VideoDriver()
                          << "' driver for: " << c.why;
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace engine::test
