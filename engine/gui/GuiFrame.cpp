// GuiFrame: recording of gui commands and the answer to gui button clicks.
#include "engine/gui/GuiFrame.h"

#include "engine/app/Screen.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/time/Host.h"

namespace engine {

namespace {

// Just after input polling (order 0), before the canvases' pointer routing, which asks HitTest.
constexpr std::int32_t kPointerOrder = 90;

// Finds the host's record or makes it. The early return matters: the frame steps are added only
// when the record is made, so repeated calls never register them twice. The steps hold a plain
// pointer, so the record must live as long as they can run.
GuiFrame& StateOf(Host& host) {
    if (GuiFrame* existing = host.FindService<GuiFrame>()) {
        return *existing;
    }
    GuiFrame& made = host.Service<GuiFrame>();
    GuiFrame* frame = &made;
    // ProcessPointer reads this frame's pointer edges, so the input poll has to be registered as
    // well.
    Input::Attach(host);
    host.Systems().Add(
        FramePhase::Input, [frame] { frame->ProcessPointer(); }, kPointerOrder);
    host.Systems().Add(FramePhase::BeforeGui, [frame] { frame->BeginPass(); });
    host.Systems().Add(FramePhase::AfterGui, [frame] { frame->EndPass(); });
    return made;
}

// Initialising this constant registers the setup, so a host given to it gets its record and frame
// steps without waiting for a first Gui call.
const bool attached = [] {
    Host::AddSetup([](Host& host) { StateOf(host); });
    return true;
}();

} // namespace

GuiFrame& GuiFrame::Current() {
    Host* host = Host::TryCurrent();
    if (host == nullptr) {
        throw InvalidOperationException("The immediate-mode gui needs a running engine Host.");
    }
    return StateOf(*host);
}

GuiFrame* GuiFrame::TryCurrent() {
    Host* host = Host::TryCurrent();
    return host != nullptr ? &StateOf(*host) : nullptr;
}

void GuiFrame::Attach(Host& host) {
    StateOf(host);
}

Vector2 GuiFrame::ScreenToGuiPoint(Vector2 screenPoint) {
    // Flips y: on a screen 600 high, y 590 from the bottom becomes 10 from the top. The same
    // formula converts back.
    return {screenPoint.x, static_cast<float>(Screen::Height()) - screenPoint.y};
}

Vector2 GuiFrame::GuiToScreenPoint(Vector2 guiPoint) {
    return {guiPoint.x, static_cast<float>(Screen::Height()) - guiPoint.y};
}

std::optional<GuiFrame::Target> GuiFrame::ButtonAt(Vector2 guiPoint) const {
    // Later controls are drawn over earlier ones.
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
        // Disabled buttons, labels and boxes are passed over, so an enabled button beneath one can
        // still be found.
        if (it->kind == GuiCommandKind::Button && it->enabled && it->rect.Contains(guiPoint)) {
            return Target{it->id, it->rect};
        }
    }
    return std::nullopt;
}

bool GuiFrame::HitTest(Vector2 screenPoint) const {
    return ButtonAt(ScreenToGuiPoint(screenPoint)).has_value();
}

// Runs before BeginPass clears the commands, so a press is matched against the buttons recorded in
// the previous pass. The target is kept by value because those commands are gone by the time of
// the release.
void GuiFrame::ProcessPointer() {
    pointer_ = ScreenToGuiPoint(Input::PointerPosition());
    if (Input::PointerPressed()) {
        pressed_ = ButtonAt(pointer_);
    }
    if (Input::PointerReleased()) {
        if (pressed_ && pressed_->rect.Contains(pointer_)) {
            clicked_ = pressed_;
        }
        pressed_.reset();
    }
}

void GuiFrame::BeginPass() {
    commands_.clear();
    nextButton_ = 0;
    enabled_ = true;
    inPass_ = true;
}

void GuiFrame::EndPass() {
    inPass_ = false;
    enabled_ = true;
    // A click is answered in the frame of its release only.
    clicked_.reset();
}

void GuiFrame::CheckInPass() const {
    if (!inPass_) {
        throw InvalidOperationException("Gui calls are only valid inside a component's OnGui hook.");
    }
}

GuiCommand& GuiFrame::Add(GuiCommandKind kind, const Rect& rect, std::string_view text,
                          const GuiStyle& style) {
    // Checked before anything is appended, so a call outside the pass leaves the record unchanged.
    CheckInPass();
    // The reference holds only until the next Add, which may reallocate the vector.
    GuiCommand& command = commands_.emplace_back();
    command.kind = kind;
    command.rect = rect;
    command.text = std::string(text);
    command.style = style;
    command.enabled = enabled_;
    command.hovered = rect.Contains(pointer_);
    return command;
}

void GuiFrame::AddLabel(const Rect& rect, std::string_view text, const GuiStyle& style) {
    Add(GuiCommandKind::Label, rect, text, style);
}

void GuiFrame::AddBox(const Rect& rect, std::string_view text, const GuiStyle& style) {
    Add(GuiCommandKind::Box, rect, text, style);
}

bool GuiFrame::AddButton(const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiCommand& command = Add(GuiCommandKind::Button, rect, text, style);
    // Disabled buttons use up a number too, so toggling one does not renumber those after it.
    command.id = nextButton_++;
    auto same = [&](const std::optional<Target>& target) {
        // Both place and rectangle must match. If button 1 is pressed and a new button is then
        // recorded ahead of it, it becomes button 2 and the click goes unanswered.
        return target && target->id == command.id && target->rect == rect;
    };
    command.pressed = same(pressed_);
    // The enabled state at this call decides, so a button disabled since the press returns false.
    return command.enabled && same(clicked_);
}

} // namespace engine
