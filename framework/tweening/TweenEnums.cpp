// Declarations of the shared tweening enumerations, so authored data can name their values.
#include "framework/tweening/TweenEnums.h"

#include "engine/core/TypeRegistry.h"

#include <string>

using namespace quorvel::Tweening::Runtime;

// Authored data refers to these values by the registered strings, so renaming one breaks data that
// uses it, even if the enumerator keeps its number.
QV_ENUM(LoopType, "quorvel.Tweening.Runtime.LoopType")
    .Value("None", LoopType::None)
    .Value("PingPong", LoopType::PingPong)
    .Value("Repeat", LoopType::Repeat);

QV_ENUM(UpdateType, "quorvel.Tweening.Runtime.UpdateType")
    .Value("Update", UpdateType::Update)
    .Value("FixedStep", UpdateType::FixedStep)
    .Value("AfterUpdate", UpdateType::AfterUpdate)
    .Value("Segmented", UpdateType::Segmented);

QV_ENUM(SequenceMode, "quorvel.Tweening.Runtime.SequenceMode")
    .Value("Sequential", SequenceMode::Sequential)
    .Value("Parallel", SequenceMode::Parallel);

// Flags marks the values as combinable: X and Z together are 1 | 4 = 5, which has no name of its
// own.
QV_ENUM(Axis, "quorvel.Tweening.Runtime.Axis")
    .Flags()
    .Value("None", Axis::None)
    .Value("X", Axis::X)
    .Value("Y", Axis::Y)
    .Value("Z", Axis::Z);

QV_ENUM(TranslationTarget, "quorvel.Tweening.Runtime.TranslationTarget")
    .Value("Node", TranslationTarget::Node)
    .Value("Body", TranslationTarget::Body);

namespace quorvel::Tweening::Runtime {

std::string UpdateTypeName(UpdateType type) {
    switch (type) {
    case UpdateType::Update:
        return "Update";
    case UpdateType::FixedStep:
        return "FixedStep";
    case UpdateType::AfterUpdate:
        return "AfterUpdate";
    case UpdateType::Segmented:
        return "Segmented";
    }
    // The switch has no default, so a value outside the enumeration leaves it and arrives here: 7
    // becomes "7". Engine lookups can therefore still name an unknown type in their error text.
    return std::to_string(static_cast<std::int32_t>(type));
}

} // namespace quorvel::Tweening::Runtime
