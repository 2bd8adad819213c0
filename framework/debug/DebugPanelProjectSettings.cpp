// DebugPanelProjectSettings: its declaration.
#include "framework/debug/DebugPanelProjectSettings.h"

// Registers the list under the key "_staticBindedMethods", which WriteDebugBindings also fills, so
// the two spellings must change together.
QV_PROJECT_SETTINGS(quorvel::Core::Runtime::Debugging::DebugPanelProjectSettings,
                    "quorvel.Core.Runtime.Debugging.DebugPanelProjectSettings",
                    quorvel::Core::Runtime::ProjectSettingsAttribute("DebugPanel", true))
    .Field("_staticBindedMethods", &Self::_staticBindedMethods);
