// GuiFrame: the record of the immediate-mode gui for one running engine. Every frame the gui hooks
// (Component::OnGui) call Gui::Label, Gui::Button and Gui::Box, which append commands here; a backend
// paints the commands once the hooks have run. Gui coordinates are screen pixels from the top-left
// corner, y pointing down.
//
// Buttons are told apart by the order of their calls within the frame. A press lands on the top-most
// (last-recorded) button of the latest frame under the pointer; when the pointer is released over that
// same rectangle, the button call with that place in the order and that rectangle returns true during
// the frame of the release. Gui buttons are drawn over the canvases, so a press on one reaches no canvas.
#pragma once

#include "engine/gui/GuiStyle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Host;

enum class GuiCommandKind { Label, Button, Box };

struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    // Gui coordinates.
    Rect rect;
    std::string text;
    GuiStyle style;
    // Buttons: the place among the frame's buttons (-1 for other controls).
    std::int32_t id = -1;
    bool enabled = true;
    // The pointer is over it; the press that began on it is still held.
    bool hovered = false;
    bool pressed = false;
};

class GuiFrame {
public:
    // The running Host's record (made and hooked into the frame on first use); Current throws
    // InvalidOperationException without a Host.
    static GuiFrame& Current();
    static GuiFrame* TryCurrent();
    static void Attach(Host& host);

    // The latest frame's commands, complete once its gui hooks have run.
    const std::vector<GuiCommand>& Commands() const { return commands_; }
    // Inside the gui hooks of a frame.
    bool InPass() const { return inPass_; }
    // An enabled button of the latest frame lies under a screen point (pixels from the bottom-left).
    bool HitTest(Vector2 screenPoint) const;
    static Vector2 ScreenToGuiPoint(Vector2 screenPoint);
    static Vector2 GuiToScreenPoint(Vector2 guiPoint);

    // Frame steps, run by the host: presses and releases against the latest frame's buttons (after
    // input polling), and the start and end of the gui hooks.
    void ProcessPointer();
    void BeginPass();
    void EndPass();

    // Recording, for Gui. Each throws InvalidOperationException outside the gui hooks.
    void AddLabel(const Rect& rect, std::string_view text, const GuiStyle& style);
    bool AddButton(const Rect& rect, std::string_view text, const GuiStyle& style);
    void AddBox(const Rect& rect, std::string_view text, const GuiStyle& style);

    // Controls recorded while false are drawn disabled and never clicked; true again at each pass.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    struct Target {
        std::int32_t id;
        Rect rect;
    };

    void CheckInPass() const;
    GuiCommand& Add(GuiCommandKind kind, const Rect& rect, std::string_view text, const GuiStyle& style);
    std::optional<Target> ButtonAt(Vector2 guiPoint) const;

    std::vector<GuiCommand> commands_;
    std::int32_t nextButton_ = 0;
    std::optional<Target> pressed_;
    std::optional<Target> clicked_;
    Vector2 pointer_; // gui coordinates, as of the latest input
    bool inPass_ = false;
    bool enabled_ = true;
};

} // namespace engine
