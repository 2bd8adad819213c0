// Ease: the function a tween runs its raw progress through. A plain function (every preset) is called
// directly, without any wrapper; any other callable (a caller's lambda, a curve) is kept in one shared,
// immutable function object made when the Ease is made, so copying an Ease never allocates.
#pragma once

#include "engine/core/Errors.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quorvel::Tweening::Runtime {

class Ease {
public:
    using Function = float (*)(float);

    // No function: calling it is a null-reference error.
    Ease() noexcept = default;
    Ease(std::nullptr_t) noexcept {}
    Ease(Function function) noexcept : function_(function) {}

    // Any callable float(float). One without captures becomes a plain function.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Ease> &&
             !std::is_same_v<std::remove_cvref_t<F>, Function> &&
             std::is_invocable_r_v<float, const std::remove_cvref_t<F>&, float>)
        Ease(F&& function) { // NOLINT(bugprone-forwarding-reference-overload): Ease itself is excluded
        if constexpr (std::is_convertible_v<F, Function>) {
            function_ = static_cast<Function>(function);
        } else {
            custom_ = std::make_shared<const std::function<float(float)>>(std::forward<F>(function));
        }
    }

    float operator()(float k) const {
        if (function_ != nullptr) {
            return function_(k);
        }
        return CallCustom(k);
    }

    explicit operator bool() const noexcept { return function_ != nullptr || custom_ != nullptr; }

    // The plain function behind this ease, or null for a callable of another kind.
    Function Target() const noexcept { return function_; }

    // Equal when both name the same plain function, or are copies of the same callable.
    friend bool operator==(const Ease& a, const Ease& b) noexcept {
        return a.function_ == b.function_ && a.custom_ == b.custom_;
    }

private:
    float CallCustom(float k) const {
        if (custom_ == nullptr) {
            throw engine::NullReferenceException("The ease function is not set.");
        }
        return (*custom_)(k);
    }

    Function function_ = nullptr;
    std::shared_ptr<const std::function<float(float)>> custom_;
};

} // namespace quorvel::Tweening::Runtime
