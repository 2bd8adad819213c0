// InlineTween: its declaration and the copying rules.
#include "framework/tweening/runners/InlineTween.h"

// Registers the authored fields of a tween description and gives it deep copying: the module
// templates are held by unique_ptr, so a copy duplicates them instead of sharing them.
QV_TYPE(quorvel::Tweening::Runtime::InlineTween, "quorvel.Tweening.Runtime.InlineTween")
    .Field("_enabledInSequence", &Self::_enabledInSequence)
    .Field("_baseData", &Self::_baseData)
    .Field("_tweenModules", &Self::_tweenModules);

namespace quorvel::Tweening::Runtime {

InlineTween::InlineTween(const InlineTween& other) : _enabledInSequence(true), _baseData(other._baseData) {
    _tweenModules.reserve(other._tweenModules.size());
    for (const std::unique_ptr<ITweenModule>& module : other._tweenModules) {
        // A null slot stays null in the copy, which keeps the count and order of the source.
        _tweenModules.push_back(module != nullptr ? module->Copy() : nullptr);
    }
}

InlineTween& InlineTween::operator=(const InlineTween& other) {
    if (this != &other) {
        // Assignment goes through the copy constructor, so the target also ends up enabled, and a
        // Copy that throws leaves it unchanged.
        InlineTween copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::vector<InlineTween> InlineTween::DefaultArray() {
    std::vector<InlineTween> entries;
    entries.emplace_back();
    return entries;
}

// The pointers refer to the caller's entries and dangle once those are moved or destroyed.
std::vector<const InlineTween*> InlineTween::GetEnabled(std::span<const InlineTween> entries) {
    std::vector<const InlineTween*> enabled;
    for (const InlineTween& entry : entries) {
        if (entry._enabledInSequence) {
            enabled.push_back(&entry);
        }
    }
    return enabled;
}

} // namespace quorvel::Tweening::Runtime
