// SerializableMethodInfo: its declaration for content files.
#include "framework/debug/SerializableMethodInfo.h"

// Registers the three names under the same keys that WriteDebugBindings writes, so stored entries
// read back unchanged.
QV_TYPE(quorvel::Core::Runtime::Debugging::SerializableMethodInfo,
        "quorvel.Core.Runtime.Debugging.SerializableMethodInfo")
    .Field("assembly", &Self::assembly)
    .Field("type", &Self::type)
    .Field("method", &Self::method);
