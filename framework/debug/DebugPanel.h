// DebugPanel: the testers' overlay — a row of tabs over a content area, each tab a column of buttons,
// repeat buttons, toggles, labels and dropdowns in nested groups, plus a console tab over the engine
// log. It builds its elements into the document component of its object (inside the template's
// "TabsContainer" and "ContentContainer"), takes content from the ContentProvider beside it and from the
// statically bound buttons of its binding name, and shows and hides on a key or a touch of several
// fingers.
//
// Building: BeginGroup/EndGroup nest groups inside the current tab's group; BeginTabGroup starts a new
// tab (only with no group open) and EndTabGroup returns to the main tab; the Add… operations append to
// the innermost open group (GetCurrentGroup). Misuse is logged as an error and refused.
//
// Life cycle: enabling the component builds everything (again, after a disable, which takes down what it
// built); every frame it reads the show/hide input.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RefField.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/KeyCode.h"
#include "engine/uitk/Button.h"
#include "engine/uitk/Document.h"
#include "engine/uitk/Dropdown.h"
#include "engine/uitk/ElementTemplate.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/RepeatButton.h"
#include "engine/uitk/StyleSheet.h"
#include "engine/uitk/Toggle.h"
#include "framework/core/Optional.h"
#include "framework/debug/ContentProvider.h"
#include "framework/debug/GroupElement.h"
#include "framework/debug/KeyCodeField.h"
#include "framework/debug/Logger.h"
#include "framework/debug/TabElement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::Core::Runtime::Debugging {

class ConsoleElement;

class DebugPanel : public engine::Component {
    QV_REFLECT();

public:
    struct BaseSettings {
        QV_REFLECT();

    public:
        Optional<engine::KeyCode> hideButton{engine::KeyCode::Escape, true};
        Optional<std::int32_t> activateWithMultitouch{3, true};
        Optional<std::string> selectTabWithNameAtStart{"CONSOLE", false};
        std::string mainTabName = "COMMANDS";
        bool useConsoleTab = true;
        bool hideAtStart = true;
    };

    struct BindingSettings {
        QV_REFLECT();

    public:
        std::string _bindingName = "DebugPanel";
        bool _allowToCreateNewGroups = true;
    };

    // Frames the multi-touch gesture waits before it may toggle again.
    static constexpr std::int32_t MULTITOUCH_PAUSE_FRAMES = 20;

    // ---- Building.
    // The innermost open group, or the current tab's group when none is open (null before a successful
    // initialisation).
    GroupElement* GetCurrentGroup() const;
    GroupElement* BeginTabGroup(std::string_view tabName);
    GroupElement* EndTabGroup();
    // An empty name makes an unnamed group.
    GroupElement* BeginGroup(GroupOptions options, std::string_view name = {});
    GroupElement* EndGroup();

    engine::uitk::Button* AddButton(std::string text, std::function<void()> action);
    // Delay and interval in seconds, given to the element as whole milliseconds.
    engine::uitk::RepeatButton* AddRepeatButton(std::string text, std::function<void()> action, float delay,
                                                float interval);
    engine::uitk::Toggle* AddToggle(std::string text, bool initialValue, std::function<void(bool)> action);
    engine::uitk::Label* AddLabel(std::string text);
    // The choices come from the getter now and again at every press on the field.
    engine::uitk::Dropdown* AddDropdown(std::string label, std::function<std::vector<std::string>()> choices,
                                        std::function<void(std::int32_t)> action, std::int32_t initialIndex);

    // Flips the visibility of the document's root element.
    void ToggleDrawing();
    bool IsDrawing() const;

    // ---- Settings.
    const BaseSettings& GetBaseSettings() const { return _baseSettings; }
    void SetBaseSettings(BaseSettings settings) { _baseSettings = std::move(settings); }
    const BindingSettings& GetBindingSettings() const { return _bindingSettings; }
    void SetBindingSettings(BindingSettings settings) { _bindingSettings = std::move(settings); }
    bool UseStaticBinding() const { return _useStaticBinding; }
    void SetUseStaticBinding(bool use) { _useStaticBinding = use; }
    engine::uitk::StyleSheet* CurrentStyleSheet() const { return _currentStyleSheet.Get(); }
    void SetCurrentStyleSheet(engine::uitk::StyleSheet* sheet) { _currentStyleSheet = sheet; }

    // ---- What initialisation found and made.
    engine::uitk::Document* GetDocument() const { return _uiDocument.Get(); }
    Logger* GetLogger() const { return _logger.Get(); }
    engine::uitk::Element* TabsRoot() const { return _tabsRoot.Get(); }
    engine::uitk::Element* ContentRoot() const { return _contentRoot.Get(); }
    GroupElement* MainTabGroup() const { return _mainTabGroup.Get(); }
    GroupElement* ConsoleGroup() const { return _consoleGroup.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Initialize();
    TabElement* AddTab(const std::string& label, GroupElement& group);
    void AddStaticBindings();
    // Takes down what Initialize built.
    void TakeDown();
    template <class T> T* Append(std::unique_ptr<T> element);

    BaseSettings _baseSettings;
    bool _useStaticBinding = true;
    BindingSettings _bindingSettings;
    engine::Ref<engine::uitk::StyleSheet> _currentStyleSheet;
    engine::Ref<engine::uitk::ElementTemplate> _treeAsset;

    engine::Ref<engine::uitk::Document> _uiDocument;
    engine::Ref<Logger> _logger;
    engine::Ref<ContentProvider> _contentProvider;
    engine::uitk::ElementHandle<engine::uitk::Element> _tabsRoot;
    engine::uitk::ElementHandle<engine::uitk::Element> _contentRoot;
    std::vector<engine::uitk::ElementHandle<GroupElement>> _groupsStack;
    std::int32_t _afterMultitouchFrames = 0;
    engine::uitk::ElementHandle<GroupElement> _mainTabGroup;
    engine::uitk::ElementHandle<GroupElement> _consoleGroup;
    engine::uitk::ElementHandle<GroupElement> _currentGroup;

    // What the panel put into the document, taken out again when it is disabled.
    std::vector<engine::uitk::ElementHandle<engine::uitk::Element>> built_;
    engine::Ref<engine::uitk::StyleSheet> addedSheet_;
};

} // namespace quorvel::Core::Runtime::Debugging
