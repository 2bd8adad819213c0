// SubSystemsProjectSettings: declaration and the load-time check of repeated subsystem types.
#include "framework/core/SubSystemsProjectSettings.h"

#include "engine/app/Log.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Format.h"

#include <typeindex>
#include <typeinfo>

// Registers the settings asset with its reflected subsystem list, and checks that list after
// loading. The check compares each entry with those before it and logs repeats; it changes
// nothing, so a repeated entry stays in the list.
QV_PROJECT_SETTINGS(quorvel::Core::Runtime::SubSystemsProjectSettings,
                    "quorvel.Core.Runtime.SubSystemsProjectSettings",
                    quorvel::Core::Runtime::ProjectSettingsAttribute("SubSystems"))
    .Field("_subSystems", &Self::_subSystems);

namespace quorvel::Core::Runtime {

void SubSystemsProjectSettings::OnAfterLoad() {
    for (std::size_t i = 0; i < _subSystems.size(); ++i) {
        const SubSystem* entry = _subSystems[i].Get();
        // Empty slots are skipped because the type test below dereferences the pointer.
        if (entry == nullptr || entry->AllowMultiple()) {
            continue;
        }
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            const SubSystem* other = _subSystems[earlier].Get();
            // typeid on the dereferenced pointers compares concrete classes, so two different
            // assets of one class count as a repeat.
            if (other != nullptr && std::type_index(typeid(*other)) == std::type_index(typeid(*entry))) {
                const std::string where =
                    AssetPath().empty() ? Name() : engine::Assets().DisplayPath(AssetPath()) + ": " + Name();
                engine::Log::Error(engine::Format(
                    "{0}: field '_subSystems[{1}]': subsystem type '{2}' is already listed at index {3} and "
                    "does not allow multiple entries; it would be initialised twice",
                    where, i, entry->AssetTypeName(), earlier));
                // One error per repeated entry: with the same type at 0, 1 and 2, entries 1 and 2
                // each report index 0.
                break;
            }
        }
    }
}

} // namespace quorvel::Core::Runtime
