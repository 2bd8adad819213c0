// SubSystem: its type declaration.
#include "framework/core/SubSystem.h"

QV_TYPE(quorvel::Core::Runtime::SubSystem, "quorvel.Core.Runtime.SubSystem")
    .Base<engine::DataAsset>()
    .Abstract();
