// DebugPanelStaticBinder: resolving the stored list, the panel lists, and writing the list.
#include "framework/debug/DebugPanelStaticBinder.h"

#include "engine/app/Log.h"
#include "engine/app/Startup.h"
#include "engine/assets/ContentJson.h"
#include "engine/core/Errors.h"
#include "framework/core/GUIDField.h"
#include "framework/debug/DebugPanelProjectSettings.h"

#include <fstream>
#include <set>
#include <sstream>

namespace quorvel::Core::Runtime::Debugging {

namespace {

// Turns stored method names into callable buttons grouped by panel, and turns marked methods back
// into stored names. At start-up Init_Build hands the settings' list to Bind, which checks each
// entry against the type registry and fills two function-local statics: the cache and the order of
// its panel names. Panels then read their lists through GetBindingsForPanel. WriteDebugBindings
// works apart from that cache: it takes its names from CollectMarkedMethods, so it needs no
// earlier Bind.
constexpr std::string_view kRefreshHint = "Run 'wheelrace --write-debug-bindings' to refresh the list.";
constexpr std::string_view kSettingsType = "quorvel.Core.Runtime.Debugging.DebugPanelProjectSettings";

// A function-local static is built on first use, so the cache is ready whichever start-up code
// asks for it first.
DebugPanelStaticBinder::PanelToAttributes& CacheStorage() {
    static DebugPanelStaticBinder::PanelToAttributes cache;
    return cache;
}

// The cache's panel names in the order their lists were made (the order the settings list them in).
std::vector<std::string>& PanelOrder() {
    static std::vector<std::string> order;
    return order;
}

// The index is the entry's zero-based place in the stored list, so the second entry is reported as
// _staticBindedMethods[1].
[[noreturn]] void FailEntry(std::size_t index, const SerializableMethodInfo& entry, const std::string& what) {
    throw engine::InvalidOperationException(
        "DebugPanelStaticBinder: DebugPanelProjectSettings._staticBindedMethods[" + std::to_string(index) +
        "] (" + entry.ToString() + "): " + what + ". " + std::string(kRefreshHint));
}

} // namespace

// Stale entries and forgotten ones are treated differently: a stored entry that no longer resolves
// makes Bind throw, so the comparison below is not reached, while a marked method absent from the
// list only produces a warning.
void DebugPanelStaticBinder::Init_Build() {
    const DebugPanelProjectSettings* settings = DebugPanelProjectSettings::Get();
    const std::vector<SerializableMethodInfo> stored =
        settings != nullptr ? settings->StaticBindedMethods() : std::vector<SerializableMethodInfo>{};
    Bind(stored);

    std::vector<std::string> missing;
    // Entries are equal only when module, type and method all match, so a method moved to another
    // type counts as missing under its new name.
    for (const SerializableMethodInfo& marked : CollectMarkedMethods()) {
        if (std::find(stored.begin(), stored.end(), marked) == stored.end()) {
            missing.push_back(marked.ToString());
        }
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing) {
            list += (list.empty() ? "" : ", ") + name;
        }
        engine::Log::Warning("DebugPanelStaticBinder: " + std::to_string(missing.size()) +
                             " method(s) marked as debug-panel buttons are not in the debug-panel settings" +
                             (settings == nullptr ? " (no DebugPanelProjectSettings asset is loaded)" : "") +
                             " and get no button: " + list + ". " + std::string(kRefreshHint));
    }
}

// Clears the old cache first and works on local copies, so a throw halfway leaves no partial
// result behind. A method listed twice gets two buttons, as duplicates are not filtered.
void DebugPanelStaticBinder::Bind(const std::vector<SerializableMethodInfo>& methods) {
    Reset();
    PanelToAttributes built;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const SerializableMethodInfo& entry = methods[i];
        // The lookup key is the type's name, a comma and a space, then the module, for example
        // "Game.Scripts.Cheats, Game.Scripts".
        const engine::TypeInfo* type =
            engine::TypeRegistry::FindQualified(entry.type + ", " + entry.assembly);
        if (type == nullptr) {
            FailEntry(i, entry, "no type '" + entry.type + "' in module '" + entry.assembly + "'");
        }
        const engine::MethodInfo* method = nullptr;
        // The first static method with the name wins. Instance methods of the same name are passed
        // over, since a button has no object to call them on.
        for (const engine::MethodInfo* candidate : type->Methods()) {
            if (candidate->Name() == entry.method && candidate->IsStatic()) {
                method = candidate;
                break;
            }
        }
        if (method == nullptr) {
            FailEntry(i, entry, "the type has no static method '" + entry.method + "'");
        }
        const auto* attribute = method->Attribute<DebugPanelButtonAttribute>();
        if (attribute == nullptr) {
            FailEntry(i, entry, "the method is not marked with DebugPanelButtonAttribute");
        }
        // StaticBindedButton::Invoke passes no argument, so a method that expects one is refused
        // here rather than when its button is pressed.
        if (method->Argument() != engine::ArgumentKind::None) {
            FailEntry(i, entry, "a debug-panel button calls a method without arguments");
        }
        // This test must come before the push below, because operator[] creates the panel's list
        // and the name would then never be recorded.
        if (!built.contains(attribute->debugPanelName)) {
            order.push_back(attribute->debugPanelName);
        }
        built[attribute->debugPanelName].push_back({*attribute, method, type});
    }
    // Both are replaced only after every entry has resolved, and together, so each name in the
    // order has a list in the cache.
    CacheStorage() = std::move(built);
    PanelOrder() = std::move(order);
}

void DebugPanelStaticBinder::Reset() {
    CacheStorage().clear();
    PanelOrder().clear();
}

const DebugPanelStaticBinder::PanelToAttributes& DebugPanelStaticBinder::Cache() {
    return CacheStorage();
}

// The returned reference points into the cache or to the static empty list. Bind and Reset destroy
// the cached lists, so callers must not hold the reference across either call.
const std::vector<DebugPanelStaticBinder::StaticBindedButton>&
DebugPanelStaticBinder::GetBindingsForPanel(std::string_view panelName) {
    static const std::vector<StaticBindedButton> none;
    const PanelToAttributes& cache = CacheStorage();
    if (const auto own = cache.find(panelName); own != cache.end()) {
        return own->second;
    }
    if (const auto shared = cache.find(std::string_view()); shared != cache.end()) {
        return shared->second;
    }
    return none;
}

// The map sorts panels by name, so the recorded order is walked instead. Entries for panels B, A,
// B come back as both B buttons, then the A button. The result can therefore differ from the order
// passed to Bind.
std::vector<SerializableMethodInfo> DebugPanelStaticBinder::GetSerializableMethods() {
    std::vector<SerializableMethodInfo> out;
    for (const std::string& panel : PanelOrder()) {
        for (const StaticBindedButton& button : CacheStorage().at(panel)) {
            out.push_back({button.type->ModuleName(), button.type->Name(), button.info->Name()});
        }
    }
    return out;
}

// Reads the registry and not the cache, which lets Init_Build compare the code with the stored
// list and lets WriteDebugBindings run before anything is bound.
std::vector<SerializableMethodInfo> DebugPanelStaticBinder::CollectMarkedMethods() {
    std::vector<SerializableMethodInfo> out;
    for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        for (const engine::MethodInfo* method : type->Methods()) {
            // Methods() lists the bases' too; each method is listed under the type that declares it.
            if (&method->DeclaringType() != type || !method->IsStatic() ||
                method->Attribute<DebugPanelButtonAttribute>() == nullptr) {
                continue;
            }
            out.push_back({type->ModuleName(), type->Name(), method->Name()});
        }
    }
    return out;
}

// An existing file is read, parsed and checked in full before it is opened for writing, so a wrong
// path or malformed JSON throws while the old content is still intact.
std::size_t WriteDebugBindings(const std::filesystem::path& path) {
    engine::Json document;
    if (std::filesystem::exists(path)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw engine::Exception("WriteDebugBindings: cannot read " + path.string());
        }
        std::ostringstream text;
        text << in.rdbuf();
        document = engine::ParseContentJson(text.str(), path.string());
        const auto type = document.find("$type");
        // The order of these tests matters: the value is read as text only once the document is
        // known to be an object with a string under "$type".
        if (!document.is_object() || type == document.end() || !type->is_string() ||
            type->get<std::string>() != kSettingsType) {
            throw engine::Exception("WriteDebugBindings: " + path.string() + " is not a '" +
                                    std::string(kSettingsType) + "' asset");
        }
    } else {
        document = engine::Json::object();
        document["$type"] = kSettingsType;
        document["$guid"] = GUIDField::NewGUID();
        document["$name"] = "DebugPanelSettings";
    }
    const std::vector<SerializableMethodInfo> methods = DebugPanelStaticBinder::CollectMarkedMethods();
    engine::Json list = engine::Json::array();
    for (const SerializableMethodInfo& method : methods) {
        list.push_back({{"assembly", method.assembly}, {"type", method.type}, {"method", method.method}});
    }
    // Replaces the whole list, so methods that lost their mark drop out. An existing document's
    // other keys are carried over.
    document["_staticBindedMethods"] = std::move(list);
    // A bare file name has no parent path, so there is no folder to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::trunc);
    out << document.dump(4) << '\n';
    if (!out) {
        throw engine::Exception("WriteDebugBindings: cannot write " + path.string());
    }
    return methods.size();
}

} // namespace quorvel::Core::Runtime::Debugging

// Settings assets are loaded before this moment (they are not yet when the code modules have loaded).
QV_STARTUP_STEP(engine::StartupMoment::BeforeFirstScene, "Debugging.DebugPanelStaticBinder.Init_Build",
                &quorvel::Core::Runtime::Debugging::DebugPanelStaticBinder::Init_Build);
