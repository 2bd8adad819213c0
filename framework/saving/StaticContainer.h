// StaticContainer: the run-time key-value store that every run has (SaveSystem::Container()), saved with the
// other saves under the identifier "STATIC_CONTAINER". Values: booleans, 32/64-bit integers and reals,
// texts, the engine's vectors and rotations, lists of those, storable objects (AdaptableClass), or any
// storable untyped value. A missing file leaves whatever was stored in memory.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "framework/saving/AdaptableClass.h"
#include "framework/saving/AdaptableSave.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorvel::Saving::Runtime {

// How a C++ value is kept in the store: its untyped form, and the view of an untyped value as that type
// (exact, as unboxing is: another type is an engine::InvalidCastException).
template <class T, class Enable = void> struct StoredValue {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                      std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> ||
                      std::is_same_v<T, double> || std::is_same_v<T, engine::Vector3> ||
                      std::is_same_v<T, engine::Quaternion> || std::is_same_v<T, engine::Vector3Int>,
                  "the store keeps booleans, integers, reals, texts, vectors, rotations, lists of those, "
                  "storable objects and engine::Boxed");
    static engine::Boxed Box(const T& value) {
        if constexpr (std::is_same_v<T, engine::Vector3Int>)
            return BoxVector3Int(value);
        else
            return engine::Boxed(value);
    }
    static T Unbox(const engine::Boxed& value) { return value.Get<T>(); }
};

template <> struct StoredValue<engine::Boxed> {
    static engine::Boxed Box(const engine::Boxed& value) { return value; }
    static engine::Boxed Unbox(const engine::Boxed& value) { return value; }
};

template <> struct StoredValue<std::string> {
    static engine::Boxed Box(const std::string& value) { return engine::Boxed(value); }
    // Null reads as empty.
    static std::string Unbox(const engine::Boxed& value) {
        return value.IsNull() ? std::string() : value.Get<std::string>();
    }
};

template <class E> struct StoredValue<std::vector<E>> {
    static engine::Boxed Box(const std::vector<E>& value) {
        return engine::Boxed::List(std::make_shared<std::vector<E>>(value));
    }
    // A copy of a stored list or array; null reads as empty.
    static std::vector<E> Unbox(const engine::Boxed& value) {
        if (value.IsNull())
            return {};
        return *value.Get<std::shared_ptr<std::vector<E>>>();
    }
};

template <class U>
struct StoredValue<std::shared_ptr<U>, std::enable_if_t<std::is_base_of_v<AdaptableClass, U>>> {
    static engine::Boxed Box(const std::shared_ptr<U>& value) { return AdaptableClass::Box(value); }
    static std::shared_ptr<U> Unbox(const engine::Boxed& value) { return AdaptableClass::Unbox<U>(value); }
};

class StaticContainer : public AdaptableSave {
    QV_REFLECT();

public:
    static constexpr const char* ID_VALUE = "STATIC_CONTAINER";

    StaticContainer();

    // Always "STATIC_CONTAINER".
    const std::string& ID() const override;

    bool HasValue(std::string_view key) const { return _runtimeData.ContainsKey(key); }
    // False when the key was not stored.
    bool DeleteValue(std::string_view key) { return _runtimeData.Remove(key); }

    // The stored value as a T, or `defaultValue` when the key is not stored; a stored value of another type
    // is an engine::InvalidCastException.
    template <class T> T GetValue(std::string_view key, T defaultValue) const {
        const engine::Boxed* stored = _runtimeData.Find(key);
        return stored == nullptr ? defaultValue : StoredValue<T>::Unbox(*stored);
    }
    // Replaces the value of a stored key, or adds the key.
    template <class T> void SetValue(std::string key, const T& value) {
        _runtimeData.Set(std::move(key), StoredValue<T>::Box(value));
    }

    float GetFloat(std::string_view key, float defaultValue = 0) const { return GetValue(key, defaultValue); }
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const {
        return GetValue(key, defaultValue);
    }
    bool GetBool(std::string_view key, bool defaultValue = false) const {
        return GetValue(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string defaultValue = {}) const {
        return GetValue(key, std::move(defaultValue));
    }
    void SetFloat(std::string key, float value) { SetValue(std::move(key), value); }
    void SetInt(std::string key, std::int32_t value) { SetValue(std::move(key), value); }
    void SetBool(std::string key, bool value) { SetValue(std::move(key), value); }
    void SetString(std::string key, const std::string& value) { SetValue(std::move(key), value); }

    // Nothing changes: what is in memory stays.
    void LoadDefault() override {}
    EntriesPtr Serialize() override { return _runtimeData.ToSave(); }
    // Fills the store from the entries (the file is not kept).
    void Deserialize(EntriesPtr entries) override { _runtimeData.FromSave(entries); }
};

} // namespace quorvel::Saving::Runtime
