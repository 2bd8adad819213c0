// DebugPanelStaticBinder: the static functions marked with DebugPanelButtonAttribute, resolved from the
// list the debug-panel settings store and sorted by panel name; each panel adds the buttons of its own
// name when it initialises (DebugPanel).
//
// The running program does not search its code for marks: the list is written before a build from the
// registrations (WriteDebugBindings, `wheelrace --write-debug-bindings`). At start-up every stored entry
// must resolve to a registered static method that carries the mark, or the start-up step fails naming
// the entry; marked methods missing from the list are reported as a warning. Either way the list and
// the code cannot drift apart silently.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/debug/DebugPanelButtonAttribute.h"
#include "framework/debug/SerializableMethodInfo.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::Core::Runtime::Debugging {

class DebugPanelStaticBinder {
public:
    DebugPanelStaticBinder() = delete;

    struct StaticBindedButton {
        DebugPanelButtonAttribute attribute;
        const engine::MethodInfo* info = nullptr;
        const engine::TypeInfo* type = nullptr;

        // Calls the static method without arguments.
        void Invoke() const { info->Invoke(nullptr); }
    };
    using PanelToAttributes = std::map<std::string, std::vector<StaticBindedButton>, std::less<>>;

    // The start-up step: binds the loaded settings' list (an empty cache without settings).
    static void Init_Build();
    // Resolves `methods` in order into a new cache. An entry that does not resolve throws
    // engine::InvalidOperationException naming it, and leaves the cache empty.
    static void Bind(const std::vector<SerializableMethodInfo>& methods);
    // Empties the cache.
    static void Reset();

    // The buttons stored under the panel name; without any, those stored under the empty name; without
    // those either, none. The two lists are never combined.
    static const std::vector<StaticBindedButton>& GetBindingsForPanel(std::string_view panelName);
    // Every cached button, list after list (lists in the order the settings first name their panels),
    // in the settings' form.
    static std::vector<SerializableMethodInfo> GetSerializableMethods();
    static const PanelToAttributes& Cache();

    // Every registered static method that carries the mark: types by full name, methods in the order
    // declared.
    static std::vector<SerializableMethodInfo> CollectMarkedMethods();
};

// Writes the marked methods into the debug-panel settings asset file at `path` (a content file such as
// content/debug/DebugPanelSettings.asset.json), keeping its GUID and other fields, or making the file with
// a fresh GUID. Returns how many methods it lists. Throws engine::Exception naming the file when it cannot
// be read, is not a debug-panel settings asset, or cannot be written, and engine::ContentError naming it
// when it is not valid JSON.
std::size_t WriteDebugBindings(const std::filesystem::path& path);

} // namespace quorvel::Core::Runtime::Debugging
