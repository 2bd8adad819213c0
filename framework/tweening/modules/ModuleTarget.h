// RequireTarget: the object a module or aggregator works on, or a clear error when it is missing or was
// destroyed (modules do not test their targets otherwise).
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>

namespace quorvel::Tweening::Runtime {

template <class T>
T& RequireTarget(const engine::Ref<T>& target, std::string_view owner, std::string_view field) {
    T* object = target.Get();
    if (object == nullptr) {
        throw engine::NullReferenceException(std::string(owner) + ": the target '" + std::string(field) +
                                             "' is missing or has been destroyed.");
    }
    return *object;
}

} // namespace quorvel::Tweening::Runtime
