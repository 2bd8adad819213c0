// SaveableBase: a data asset that owns one save file of the save system: it knows its identifier, turns
// its state into a save graph and back, and takes default values when its file is missing or damaged.
// The save system registers it at start-up and then loads it.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/saving/NestedAsset.h"
#include "framework/saving/SaveID.h"

#include <string>

namespace quorvel::Saving::Runtime {

class SaveSystem;

class SaveableBase : public NestedAsset {
    QV_REFLECT();

public:
    // The identifier, which names the file: the value of _saveID.
    virtual const std::string& ID() const { return _saveID.Value(); }
    // Keeps the save system, then registers with it (SaveSystem::AddSavedItem); false when the
    // identifier is taken.
    virtual bool Register(Runtime::SaveSystem& saveSystem);
    // Reads the file, or takes the defaults when there is none; true when a file was read.
    virtual bool Load() = 0;
    // Writes the file.
    virtual void Save() = 0;
    // Puts the saveable into its default state.
    virtual void LoadDefault() = 0;
    virtual void SetLoadState(bool state) { successfulyLoaded_ = state; }
    // The saveable's graph as an untyped value and back (null stays null; another type is an
    // engine::InvalidCastException).
    virtual void DeserializeWithoutType(const engine::Boxed& data) = 0;
    virtual engine::Boxed SerializeWithoutType() = 0;

    // The result of the last load (false before the first).
    bool SuccessfulyLoaded() const { return successfulyLoaded_; }
    // The save system that registered it, or null.
    Runtime::SaveSystem* SaveSystem() const;

    const Runtime::SaveID& SaveId() const { return _saveID; }
    // For saveables made in code (tools, tests).
    void SetSaveId(Runtime::SaveID id) { _saveID = std::move(id); }

protected:
    SaveableBase() = default;

    Runtime::SaveID _saveID;

private:
    bool successfulyLoaded_ = false;
    engine::Ref<Runtime::SaveSystem> saveSystem_;
};

} // namespace quorvel::Saving::Runtime
