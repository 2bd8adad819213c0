// DebugPanel: initialisation, the building operations, bound buttons and the show/hide input.
#include "framework/debug/DebugPanel.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/uitk/Panel.h"
#include "framework/debug/ConsoleElement.h"
#include "framework/debug/DebugPanelStaticBinder.h"
#include "framework/debug/StyleClasses.h"

#include <algorithm>
#include <cctype>

namespace quorvel::Core::Runtime::Debugging {

using engine::Log;
using engine::uitk::Element;
using engine::uitk::ElementHandle;

namespace {

// Builds a tabbed overlay into the document on the same object and keeps the handles needed to
// remove it again. Initialize runs on enable: it finds the containers, makes the main tab, lets
// the provider add content, then adds the console and the statically bound buttons and settles the
// selected tab. The Begin and End calls move two pieces of shared state, _groupsStack and
// _currentGroup, which the Add calls read through Append and GetCurrentGroup. Whatever goes
// directly into the two containers is listed in built_, which TakeDown works through on disable.
constexpr std::string_view kTabsContainer = "TabsContainer";
constexpr std::string_view kContentContainer = "ContentContainer";
constexpr std::string_view kConsoleName = "CONSOLE";

// The size test comes first because std::equal takes its length from a alone and would read past a
// shorter b. The casts matter too: std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A click action that reports what it throws instead of unwinding through the input routing.
template <class F> auto Guarded(F action) {
    // The closure owns the action and may run many times. It is not mutable, so the action must be
    // callable as const. Only exceptions derived from std::exception are caught here.
    return [action = std::move(action)](auto&&... args) {
        try {
            action(std::forward<decltype(args)>(args)...);
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    };
}

} // namespace

// ---- Initialisation.

void DebugPanel::OnEnable() {
    Initialize();
}

void DebugPanel::OnDisable() {
    TakeDown();
}

// The steps depend on their order, and a missing document or container ends the method early.
// TakeDown copes with such a partial build, because it works from handles and from built_ and not
// from the settings.
void DebugPanel::Initialize() {
    engine::GameObject* object = GetGameObject();
    // Step 1: the components of this object; the group stack and the main tab's group.
    _uiDocument = object->GetComponent<engine::uitk::Document>();
    _logger = object->GetComponent<Logger>();
    _contentProvider = object->GetComponent<ContentProvider>();
    _groupsStack.clear();
    _afterMultitouchFrames = 0;
    engine::uitk::Document* document = _uiDocument.Get();
    if (document == nullptr) {
        Log::Error("DebugPanel \"" + Name() + "\" needs a Document component on its object");
        return;
    }
    Element* root = document->Root();
    // Held by a local until the content container is found, so an early return simply frees it.
    auto mainGroup = std::make_unique<GroupElement>(GroupOptions::Vertical);
    // A rebuilt panel starts shown, whatever the last one left.
    root->SetVisible(true);

    // Step 2: the panel's sheet goes to the panel level, so pop-ups get it too.
    if (engine::uitk::StyleSheet* sheet = _currentStyleSheet.Get();
        sheet != nullptr && root->Parent() != nullptr) {
        root->Parent()->AddStyleSheet(sheet);
        // Remembers the sheet actually added, so TakeDown removes that one even if
        // SetCurrentStyleSheet has since chosen another.
        addedSheet_ = sheet;
    }

    // Steps 3 and 4: the two containers of the template.
    Element* content = root->Q(kContentContainer);
    if (content == nullptr) {
        Log::Error("Query element with name " + std::string(kContentContainer) + " not found");
        return;
    }
    _contentRoot = content;
    _mainTabGroup = content->Add(std::move(mainGroup));
    built_.emplace_back(_mainTabGroup.Get());
    // Must be set before the provider runs: with no group open, the Add and BeginGroup calls land
    // in _currentGroup.
    _currentGroup = _mainTabGroup;
    Element* tabs = root->Q(kTabsContainer);
    // The main group is already in the document at this point, but it is listed in built_, so
    // TakeDown still removes it.
    if (tabs == nullptr) {
        Log::Error("Query element with name " + std::string(kTabsContainer) + " not found");
        return;
    }
    _tabsRoot = tabs;

    // Step 5: the main tab.
    AddTab(_baseSettings.mainTabName, *_mainTabGroup.Get());

    // Step 6: the provider's content.
    if (ContentProvider* provider = _contentProvider.Get()) {
        provider->PopulateContent(*this);
    }

    // Step 7: the logger runs exactly when there is a console.
    if (Logger* logger = _logger.Get()) {
        logger->SetEnabled(_baseSettings.useConsoleTab);
    }

    // Step 8: the console tab.
    if (_baseSettings.useConsoleTab) {
        // Built directly and not through BeginTabGroup, which would refuse while the provider has
        // a group open and would also change _currentGroup, upsetting the checks in step 9.
        GroupElement* console =
            content->Add(std::make_unique<GroupElement>(GroupOptions::Vertical, kConsoleName));
        _consoleGroup = console;
        built_.emplace_back(console);
        TabElement* consoleTab = AddTab(std::string(kConsoleName), *console);
        // ConsoleElement takes its logger by reference, so one must exist before the element is
        // made.
        if (!_logger) {
            _logger = object->AddComponent<Logger>();
        }
        auto* consoleElement = console->AddContent(std::make_unique<ConsoleElement>(*_logger.Get()));
        // The callbacks hold a handle instead of a pointer because the element can be gone by the
        // time they run. It is tested on selection and once more in the next frame.
        const ElementHandle<ConsoleElement> handle(consoleElement);
        consoleTab->onSelect().Add([handle] {
            ConsoleElement* target = handle.Get();
            engine::uitk::Panel* panel = target != nullptr ? target->GetPanel() : nullptr;
            if (panel != nullptr) {
                // After the list has been laid out at its new size.
                panel->ScheduleNextFrame(*target, [handle] {
                    if (ConsoleElement* console = handle.Get()) {
                        console->ScrollToLast();
                    }
                });
            }
        });
    }

    // Step 9: the nesting the provider left behind is reported, not repaired.
    if (!_groupsStack.empty()) {
        Log::Error("EndGroup called less times than BeginGroup");
    }
    // Differs when the provider called BeginTabGroup without a later EndTabGroup; that tab's group
    // then remains the default target.
    if (_currentGroup != _mainTabGroup) {
        Log::Error("Tab group were not closed with EndTabGroup");
    }

    // Step 10: statically bound buttons.
    if (_useStaticBinding) {
        // Comes after the provider and the console so that bindings can name tabs and groups made
        // there. Placement goes by tab and path, so groups left open have no influence on it.
        AddStaticBindings();
    }

    // Steps 11 and 12: the first tab, or the one asked for.
    TabElement::Initialize(*tabs);
    if (_baseSettings.selectTabWithNameAtStart.enabled) {
        // When no tab is found for the name, the state left by TabElement::Initialize stands.
        if (TabElement* tab =
                TabElement::FirstOrDefault(*tabs, _baseSettings.selectTabWithNameAtStart.value)) {
            tab->Select();
        }
    }

    // Step 13.
    if (_baseSettings.hideAtStart) {
        // This flips the visibility instead of clearing it, so it hides the panel only because the
        // root was made visible at the start of this method.
        ToggleDrawing();
    }
}

// built_ lists tabs and their top groups only; nested groups, buttons and the console element
// leave the document with their parents. Handles whose element is already gone are skipped, so
// this can also run after a partial build or twice in a row.
void DebugPanel::TakeDown() {
    for (const ElementHandle<Element>& handle : built_) {
        if (Element* element = handle.Get()) {
            element->RemoveFromParent();
        }
    }
    built_.clear();
    if (engine::uitk::StyleSheet* sheet = addedSheet_.Get()) {
        if (engine::uitk::Document* document = _uiDocument.Get()) {
            if (Element* top = document->Root()->Parent()) {
                top->RemoveStyleSheet(sheet);
            }
        }
    }
    addedSheet_.Reset();
    _groupsStack.clear();
    _mainTabGroup.Reset();
    _consoleGroup.Reset();
    _currentGroup.Reset();
    _tabsRoot.Reset();
    _contentRoot.Reset();
}

// The caller must already have put the group into the content container and listed it in built_;
// only the tab is recorded here. Returns null when the tabs container is gone.
TabElement* DebugPanel::AddTab(const std::string& label, GroupElement& group) {
    Element* tabs = _tabsRoot.Get();
    if (tabs == nullptr) {
        return nullptr;
    }
    TabElement* tab = tabs->AddNew<TabElement>(label, &group);
    built_.emplace_back(tab);
    return tab;
}

// Each binding picks a tab, walks its path through nested groups and adds a button at the end. For
// tab "cheats" and path {"Money", "Get"}, the name "Tabcheats" matches a tab named "TabCHEATS",
// the group "GroupMoney" is looked up in its content or created, and the button "Get" goes inside.
void DebugPanel::AddStaticBindings() {
    Element* tabs = _tabsRoot.Get();
    if (tabs == nullptr) {
        return;
    }
    for (const DebugPanelStaticBinder::StaticBindedButton& bound :
         DebugPanelStaticBinder::GetBindingsForPanel(_bindingSettings._bindingName)) {
        const DebugPanelButtonAttribute& attribute = bound.attribute;
        // Both sides must agree: the attribute of the button and the settings of this panel.
        const bool mayCreate = attribute.AllowToCreateGroups() && _bindingSettings._allowToCreateNewGroups;

        const std::string tabName = "Tab" + attribute.tab;
        const std::vector<TabElement*> all = TabElement::GetTabs(*tabs);
        TabElement* tab = nullptr;
        for (TabElement* candidate : all) {
            if (EqualsIgnoreCase(candidate->Name(), tabName)) {
                tab = candidate;
                break;
            }
        }
        // An unknown tab name is not an error; the button goes to the first tab. Without any tab,
        // or when the tab has no content, the main group takes it.
        if (tab == nullptr && !all.empty()) {
            tab = all.front();
        }
        GroupElement* group =
            tab != nullptr && tab->Content() != nullptr ? tab->Content() : _mainTabGroup.Get();
        if (group == nullptr) {
            continue;
        }

        // A continue inside the inner loop would only move to the next path piece, so this flag
        // carries the failure out to the loop over the bindings.
        bool placed = true;
        // The last piece is the button's text and the ones before it are groups: {"A", "B", "Run"}
        // gives 2 and {"Run"} gives 0. The test for empty keeps the unsigned subtraction from
        // wrapping round.
        const std::size_t groupCount = attribute.path.empty() ? 0 : attribute.path.size() - 1;
        for (std::size_t i = 0; i < groupCount; ++i) {
            const std::string& groupName = attribute.path[i];
            // The search starts from the group reached so far, so each piece is resolved inside
            // the one before it.
            GroupElement* found = group->Q<GroupElement>("Group" + groupName);
            if (found == nullptr && mayCreate) {
                found = group->AddContent(std::make_unique<GroupElement>(
                    attribute.PreferHorizontalGroups() ? GroupOptions::Horizontal : GroupOptions::None,
                    groupName));
            }
            if (found == nullptr) {
                // The message shows the whole path with the button's text, for example
                // "TabCheats/Money/Get".
                std::string joined;
                for (const std::string& piece : attribute.path) {
                    joined += (joined.empty() ? "" : "/") + piece;
                }
                Log::Error("Missing hierarchy for " + tabName + "/" + joined +
                           ". You might want to enable _allowToCreateNewGroups");
                placed = false;
                break;
            }
            group = found;
        }
        if (!placed) {
            continue;
        }
        // With an empty path the button carries the name of the bound member and sits directly in
        // the tab's group.
        const std::string text = attribute.path.empty() ? bound.info->Name() : attribute.path.back();
        auto* button = group->AddContent(std::make_unique<engine::uitk::Button>(text));
        button->AddClass(StyleClasses::button);
        // The click handler keeps its own copy, so it does not depend on the loop's reference once
        // this method has returned.
        const DebugPanelStaticBinder::StaticBindedButton target = bound;
        button->Clicked().Add(Guarded([target] { target.Invoke(); }));
    }
}

// ---- Building.

GroupElement* DebugPanel::GetCurrentGroup() const {
    // Goes from the innermost group outwards and passes over handles whose element is gone, so
    // content falls back to the nearest surviving parent.
    for (auto it = _groupsStack.rbegin(); it != _groupsStack.rend(); ++it) {
        if (GroupElement* group = it->Get()) {
            return group;
        }
    }
    return _currentGroup.Get();
}

// Tabs do not nest: a second call without EndTabGroup just starts another tab and makes it
// current. Before a successful initialisation the call returns null without logging.
GroupElement* DebugPanel::BeginTabGroup(std::string_view tabName) {
    if (!_groupsStack.empty()) {
        Log::Error(
            "BeginTabGroup can only be called inside of root group (When all child groups are closed)");
        return nullptr;
    }
    Element* content = _contentRoot.Get();
    if (content == nullptr || !_tabsRoot) {
        return nullptr;
    }
    GroupElement* group = content->Add(std::make_unique<GroupElement>(GroupOptions::Vertical));
    built_.emplace_back(group);
    _currentGroup = group;
    AddTab(std::string(tabName), *group);
    return group;
}

// Leaves _groupsStack alone, so groups must be closed first; GetCurrentGroup prefers an open group
// to the main tab. Called on the main tab, it changes nothing and returns the main group.
GroupElement* DebugPanel::EndTabGroup() {
    GroupElement* previous = _currentGroup.Get();
    _currentGroup = _mainTabGroup;
    return previous;
}

GroupElement* DebugPanel::BeginGroup(GroupOptions options, std::string_view name) {
    // Read before the push, since afterwards the new group itself would be the innermost. Without
    // a parent nothing is pushed.
    GroupElement* parent = GetCurrentGroup();
    if (parent == nullptr) {
        return nullptr;
    }
    GroupElement* group = parent->AddContent(std::make_unique<GroupElement>(options, name));
    _groupsStack.emplace_back(group);
    return group;
}

GroupElement* DebugPanel::EndGroup() {
    // Every tab's group, the main one or another, is a floor: only groups opened inside it close.
    if (_groupsStack.empty()) {
        Log::Error("EndGroup called more times than BeginGroup");
        return nullptr;
    }
    // Null if the group's element is already gone; the entry is popped all the same, so begin and
    // end calls stay balanced.
    GroupElement* group = _groupsStack.back().Get();
    _groupsStack.pop_back();
    return group;
}

// Common end of the Add calls. When there is no group to take it, the element is destroyed with
// its unique_ptr and the caller gets null, so results need a check before use.
template <class T> T* DebugPanel::Append(std::unique_ptr<T> element) {
    GroupElement* group = GetCurrentGroup();
    if (group == nullptr) {
        Log::Error("DebugPanel \"" + Name() + "\": content was added before the panel was initialised");
        return nullptr;
    }
    return group->AddContent(std::move(element));
}

engine::uitk::Button* DebugPanel::AddButton(std::string text, std::function<void()> action) {
    auto button = std::make_unique<engine::uitk::Button>(std::move(text));
    button->AddClass(StyleClasses::button);
    // Calling an empty std::function throws, so a button without an action gets no handler at all.
    if (action) {
        button->Clicked().Add(Guarded(std::move(action)));
    }
    return Append(std::move(button));
}

engine::uitk::RepeatButton* DebugPanel::AddRepeatButton(std::string text, std::function<void()> action,
                                                        float delay, float interval) {
    // An empty action is passed on empty, because wrapping it would yield a callable that throws
    // on every repeat. The casts cut towards zero: 0.25 s becomes 250 ms, while 0.0009 s becomes
    // 0.
    auto button = std::make_unique<engine::uitk::RepeatButton>(
        std::move(text), action ? std::function<void()>(Guarded(std::move(action))) : std::function<void()>(),
        static_cast<std::int64_t>(delay * 1000.0f), static_cast<std::int64_t>(interval * 1000.0f));
    button->AddClass(StyleClasses::button);
    return Append(std::move(button));
}

engine::uitk::Toggle* DebugPanel::AddToggle(std::string text, bool initialValue,
                                            std::function<void(bool)> action) {
    auto toggle = std::make_unique<engine::uitk::Toggle>(std::move(text), initialValue);
    toggle->AddClass(StyleClasses::toggle);
    if (action) {
        // Attached after the constructor has set the initial value, so building the toggle does
        // not call the action.
        toggle->ValueChanged().Add(Guarded(std::move(action)));
    }
    return Append(std::move(toggle));
}

engine::uitk::Label* DebugPanel::AddLabel(std::string text) {
    return Append(std::make_unique<engine::uitk::Label>(std::move(text)));
}

engine::uitk::Dropdown* DebugPanel::AddDropdown(std::string label,
                                                std::function<std::vector<std::string>()> choices,
                                                std::function<void(std::int32_t)> action,
                                                std::int32_t initialIndex) {
    auto dropdown = std::make_unique<engine::uitk::Dropdown>(std::move(label));
    dropdown->AddClass(StyleClasses::dropdown);
    // Read now and at every press on the field, so the list is current when it opens.
    dropdown->SetChoicesSource(std::move(choices));
    // Follows the choices, which the index refers to, and does not notify; the action is attached
    // only afterwards and hears later changes.
    dropdown->SetIndexWithoutNotify(initialIndex);
    if (action) {
        dropdown->ValueChanged().Add(Guarded(std::move(action)));
    }
    return Append(std::move(dropdown));
}

// ---- Showing and hiding.

void DebugPanel::ToggleDrawing() {
    // Only the root element changes. The component stays enabled, so OnUpdate keeps reading the
    // input that can show the panel again.
    if (engine::uitk::Document* document = _uiDocument.Get()) {
        Element* root = document->Root();
        root->SetVisible(!root->Visible());
    }
}

bool DebugPanel::IsDrawing() const {
    engine::uitk::Document* document = _uiDocument.Get();
    return document != nullptr && document->Root()->Visible();
}

// After a gesture toggles the panel, the next 20 frames only count down and ignore touches; the
// 21st reads them again, so fingers still held then toggle once more. The key is read during the
// pause as well.
void DebugPanel::OnUpdate() {
    if (_baseSettings.activateWithMultitouch.enabled) {
        if (_afterMultitouchFrames > 0) {
            --_afterMultitouchFrames;
        } else if (engine::Input::TouchCount() >= _baseSettings.activateWithMultitouch.value) {
            ToggleDrawing();
            _afterMultitouchFrames = MULTITOUCH_PAUSE_FRAMES;
            // Skips the key test for this frame, as a key press in the same frame would undo the
            // toggle.
            return;
        }
    }
    if (_baseSettings.hideButton.enabled && engine::Input::GetKeyDown(_baseSettings.hideButton.value)) {
        ToggleDrawing();
    }
}

} // namespace quorvel::Core::Runtime::Debugging

QV_TYPE(quorvel::Core::Runtime::Debugging::DebugPanel::BaseSettings,
        "quorvel.Core.Runtime.Debugging.DebugPanel+BaseSettings")
    .Field("hideButton", &Self::hideButton)
    .Field("activateWithMultitouch", &Self::activateWithMultitouch)
    .Field("selectTabWithNameAtStart", &Self::selectTabWithNameAtStart)
    .Field("mainTabName", &Self::mainTabName)
    .Field("useConsoleTab", &Self::useConsoleTab)
    .Field("hideAtStart", &Self::hideAtStart);

QV_TYPE(quorvel::Core::Runtime::Debugging::DebugPanel::BindingSettings,
        "quorvel.Core.Runtime.Debugging.DebugPanel+BindingSettings")
    .Field("_bindingName", &Self::_bindingName)
    .Field("_allowToCreateNewGroups", &Self::_allowToCreateNewGroups);

// Registers the settings only; handles, the group stack and built_ are working state that
// Initialize sets up anew.
QV_TYPE(quorvel::Core::Runtime::Debugging::DebugPanel, "quorvel.Core.Runtime.Debugging.DebugPanel")
    .Base<engine::Component>()
    .Field("_baseSettings", &Self::_baseSettings)
    .Field("_useStaticBinding", &Self::_useStaticBinding)
    .Field("_bindingSettings", &Self::_bindingSettings)
    .Field("_currentStyleSheet", &Self::_currentStyleSheet)
    .Field("_treeAsset", &Self::_treeAsset)
    .Method("ToggleDrawing", &Self::ToggleDrawing);
