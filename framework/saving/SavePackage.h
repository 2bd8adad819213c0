// SavePackage: several saveables in one file, one entry per sub-save (key: its identifier, value: the graph
// it would have written into a file of its own). Sub-saves are registered (their identifiers are unique
// among all saveables) but are loaded and saved only through the package.
//
// Content form: {"$type": "quorvel.Saving.Runtime.SavePackage", "_saveID": {"_saveID": "PACKAGE"},
//               "_subSaves": ["saves/Progress.asset.json", "saves/Settings.asset.json"]}.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/saving/AdaptableSave.h"

#include <vector>

namespace quorvel::Saving::Runtime {

class SavePackage : public AdaptableSave {
    QV_REFLECT();

public:
    const std::vector<engine::Ref<SaveableBase>>& SubSaves() const { return _subSaves; }
    // For packages made in code (tools, tests).
    void SetSubSaves(std::vector<engine::Ref<SaveableBase>> subSaves) { _subSaves = std::move(subSaves); }

    // The package, then each sub-save in order (all of them, even after a failure); true when all succeeded.
    bool Register(Runtime::SaveSystem& saveSystem) override;
    // Its own state and every sub-save's.
    void SetLoadState(bool state) override;
    // Every sub-save takes its defaults.
    void LoadDefault() override;
    // One entry per sub-save: its identifier and its own graph.
    EntriesPtr Serialize() override;
    // Each sub-save from its entry, or its defaults when the file has none for it.
    void Deserialize(EntriesPtr entries) override;

private:
    std::vector<engine::Ref<SaveableBase>> _subSaves;
};

} // namespace quorvel::Saving::Runtime
