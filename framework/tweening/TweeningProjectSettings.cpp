// TweeningProjectSettings: declaration and the load-time check of the capacities.
#include "framework/tweening/TweeningProjectSettings.h"

#include "engine/app/Log.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Format.h"

#include <string>

// Registers the capacity fields under the names used in the content and corrects values that are
// too small once the asset has loaded.
QV_PROJECT_SETTINGS(quorvel::Tweening::Runtime::TweeningProjectSettings,
                    "quorvel.Tweening.Runtime.TweeningProjectSettings",
                    quorvel::Core::Runtime::ProjectSettingsAttribute("Tweening"))
    .Field("_updateCapacity", &Self::_updateCapacity)
    .Field("_fixedCapacity", &Self::_fixedCapacity)
    .Field("_lateCapacity", &Self::_lateCapacity)
    .Field("_segmentedCapacity", &Self::_segmentedCapacity)
    .Field("_segmentSize", &Self::_segmentSize);

namespace quorvel::Tweening::Runtime {

// Works on the loaded fields in place; values given later through the setters do not pass through
// this check.
void TweeningProjectSettings::OnAfterLoad() {
    const std::string where =
        AssetPath().empty() ? Name() : engine::Assets().DisplayPath(AssetPath()) + ": " + Name();
    // Takes the field by reference so the correction reaches the member. The message is written
    // before the assignment because it quotes the rejected value: a _segmentSize of 0 logs "0 is
    // below 1; 1 is used instead" and then becomes 1.
    auto check = [&](const char* field, std::int32_t& value, std::int32_t minimum) {
        if (value < minimum) {
            engine::Log::Error(engine::Format("{0}: field '{1}': {2} is below {3}; {3} is used instead",
                                              where, std::string(field), value, minimum));
            value = minimum;
        }
    };
    check("_updateCapacity", _updateCapacity, 0);
    check("_fixedCapacity", _fixedCapacity, 0);
    check("_lateCapacity", _lateCapacity, 0);
    check("_segmentedCapacity", _segmentedCapacity, 0);
    check("_segmentSize", _segmentSize, 1);
}

} // namespace quorvel::Tweening::Runtime
