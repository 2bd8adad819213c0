// Saveable<T>: a saveable whose file holds one graph of type T, kept in `File`. Saving hands Serialize()
// to the save system; loading reads the file and hands it to Deserialize.
//
// A damaged file does not stop the game: when the file is there but cannot be understood (malformed,
// unknown types, or a graph of the wrong shape for this saveable), it is moved aside under a name that
// keeps it, an error naming it and the reason is logged, and the saveable takes its defaults and reports
// a failed load, as on a first run. Failures to open or read the file at all are passed on.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "framework/saving/SaveFileError.h"
#include "framework/saving/SaveSystem.h"
#include "framework/saving/SaveValues.h"
#include "framework/saving/SaveableBase.h"

#include <string>
#include <utility>

namespace quorvel::Saving::Runtime {

// How a graph type travels as an untyped value. The graph of every saveable kind is an entry array.
template <class T> struct SaveGraphTraits;

template <> struct SaveGraphTraits<EntriesPtr> {
    static engine::Boxed Box(const EntriesPtr& entries) { return BoxEntries(entries); }
    // Null stays null; anything but an entry array is an engine::InvalidCastException.
    static EntriesPtr Unbox(const engine::Boxed& value) {
        if (value.IsNull())
            return nullptr;
        if (const EntriesPtr* entries = AsEntries(value))
            return *entries;
        throw engine::InvalidCastException("Unable to cast object of type '" + value.TypeName() +
                                           "' to type '" + AdaptableSaveEntry::TypeName + "[]'.");
    }
};

template <class T> class Saveable : public SaveableBase {
public:
    void Save() override { CheckedSaveSystem().SaveFile(SerializeWithoutType(), ID()); }

    bool Load() override {
        Runtime::SaveSystem& system = CheckedSaveSystem();
        if (!system.SaveExists(ID())) {
            LoadDefault();
            SetLoadState(false);
            return false;
        }
        try {
            const engine::Boxed object = system.LoadFile(ID());
            Deserialize(SaveGraphTraits<T>::Unbox(object));
        } catch (const SaveFileError& error) {
            return Damaged(system, error.Reason() + (error.Offset() != SaveFileError::kNoOffset
                                                         ? " (at byte " + std::to_string(error.Offset()) + ")"
                                                         : std::string()));
        } catch (const engine::InvalidCastException& error) {
            return Damaged(system, error.Message());
        } catch (const engine::ArgumentException& error) { // duplicate keys, null lists
            return Damaged(system, error.Message());
        } catch (const engine::NullReferenceException& error) {
            return Damaged(system, error.Message());
        }
        SetLoadState(true);
        return true;
    }

    engine::Boxed SerializeWithoutType() override { return SaveGraphTraits<T>::Box(Serialize()); }
    void DeserializeWithoutType(const engine::Boxed& data) override {
        Deserialize(SaveGraphTraits<T>::Unbox(data));
    }

    virtual T Serialize() { return _file; }
    virtual void Deserialize(T file) { _file = std::move(file); }

protected:
    Saveable() = default;

    const T& File() const { return _file; }
    void SetFile(T file) { _file = std::move(file); }

    T _file{};

private:
    Runtime::SaveSystem& CheckedSaveSystem() const {
        Runtime::SaveSystem* system = SaveSystem();
        if (system == nullptr)
            throw engine::InvalidOperationException("The saveable '" + ID() +
                                                    "' is not registered with a save system.");
        return *system;
    }

    bool Damaged(Runtime::SaveSystem& system, const std::string& reason) {
        system.SetAsideDamagedFile(ID(), reason);
        LoadDefault();
        SetLoadState(false);
        return false;
    }
};

} // namespace quorvel::Saving::Runtime
