// Gui: the static calls, recorded into the running engine's GuiFrame.
#include "engine/gui/Gui.h"

#include "engine/gui/GuiFrame.h"

namespace engine {

// Forwards each control to the running host's GuiFrame, which records it and, for buttons, answers
// whether it was clicked. Overloads without a style take theirs from the default skin and call the
// styled one.
void Gui::Label(const Rect& position, std::string_view text) {
    Label(position, text, Skin().label);
}

void Gui::Label(const Rect& position, std::string_view text, const GuiStyle& style) {
    GuiFrame::Current().AddLabel(position, text, style);
}

bool Gui::Button(const Rect& position, std::string_view text) {
    return Button(position, text, Skin().button);
}

bool Gui::Button(const Rect& position, std::string_view text, const GuiStyle& style) {
    return GuiFrame::Current().AddButton(position, text, style);
}

void Gui::Box(const Rect& position, std::string_view text) {
    Box(position, text, Skin().box);
}

void Gui::Box(const Rect& position, std::string_view text, const GuiStyle& style) {
    GuiFrame::Current().AddBox(position, text, style);
}

// Uses TryCurrent, so without a Host this reads as enabled, whereas the recording calls and
// SetEnabled throw.
bool Gui::Enabled() {
    const GuiFrame* frame = GuiFrame::TryCurrent();
    return frame == nullptr || frame->Enabled();
}

void Gui::SetEnabled(bool enabled) {
    GuiFrame::Current().SetEnabled(enabled);
}

} // namespace engine
