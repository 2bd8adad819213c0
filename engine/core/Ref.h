// Ref<T>: the safe, non-owning reference that engine code holds to an engine object. It reads empty
// (`if (ref)`, `ref.Get() == nullptr`) once the object is destroyed, wherever the object is owned.
// Eight bytes, trivially copyable; a read is one table look-up.
#pragma once

#include "engine/core/Object.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

template <typename T> class Ref {
public:
    using element_type = T;

    constexpr Ref() noexcept = default;
    constexpr Ref(std::nullptr_t) noexcept {}
    // From a live object; a null or destroyed object gives an empty reference.
    Ref(T* object) noexcept {
        if (object != nullptr) {
            const Object* base = object;
            if (base->alive_) {
                slot_ = base->slot_;
                generation_ = base->generation_;
            }
        }
    }
    template <typename U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
    noexcept : slot_(other.slot_), generation_(other.generation_) {}

    // The object, or null when the reference is empty or the object was destroyed.
    T* Get() const noexcept {
        if (generation_ == 0) {
            return nullptr;
        }
        const detail::ObjectSlot& entry = detail::objectSlots[slot_];
        return entry.generation == generation_ ? static_cast<T*>(entry.object) : nullptr;
    }
    T* operator->() const noexcept { return Get(); }
    T& operator*() const noexcept { return *Get(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    // Forgets the object.
    void Reset() noexcept { slot_ = generation_ = 0; }

    // True when the reference was never set (as opposed to pointing at an object destroyed since).
    bool IsUnset() const noexcept { return generation_ == 0; }

    // Identity: two references are equal when they were made from the same object (alive or not).
    friend bool operator==(const Ref& a, const Ref& b) noexcept {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }
    friend auto operator<=>(const Ref& a, const Ref& b) noexcept {
        if (auto c = a.slot_ <=> b.slot_; c != 0) {
            return c;
        }
        return a.generation_ <=> b.generation_;
    }
    // Against null: true when empty or destroyed.
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.Get() == nullptr; }
    // Against a raw pointer: the same live object.
    friend bool operator==(const Ref& a, const T* b) noexcept { return b != nullptr && a.Get() == b; }

    std::size_t Hash() const noexcept {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(slot_) << 32) | generation_);
    }

private:
    template <typename> friend class Ref;
    template <typename To, typename From> friend Ref<To> RefCast(const Ref<From>& from) noexcept;

    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Checked cast: the object as a To, or an empty reference when it is not one (or is gone).
template <typename To, typename From> Ref<To> RefCast(const Ref<From>& from) noexcept {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

} // namespace engine

template <typename T> struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& ref) const noexcept { return ref.Hash(); }
};
