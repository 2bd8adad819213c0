// SubSystemsProjectSettings: the settings asset listing the framework's subsystems, in start-up order.
// Content form (preloaded, see content/preload.json):
//
//     {"$type": "quorvel.Core.Runtime.SubSystemsProjectSettings", "$guid": "...",
//      "_subSystems": [{"asset": "settings/SaveSystem.asset.json"}]}
//
// Iterating it yields the entries in index order (an entry may be empty: start-up reports it).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/ProjectSettingsAsset.h"
#include "framework/core/SubSystem.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace quorvel::Core::Runtime {

class SubSystemsProjectSettings final : public ProjectSettingsAsset<SubSystemsProjectSettings> {
    QV_REFLECT();

public:
    using List = std::vector<engine::Ref<SubSystem>>;

    const List& SubSystems() const { return _subSystems; }
    // For tools and tests that build settings in code.
    void SetSubSystems(List subSystems) { _subSystems = std::move(subSystems); }

    List::const_iterator begin() const { return _subSystems.begin(); }
    List::const_iterator end() const { return _subSystems.end(); }
    std::size_t Count() const { return _subSystems.size(); }

protected:
    // Logs an error for every subsystem type listed again although it does not allow multiple entries.
    void OnAfterLoad() override;

private:
    List _subSystems;
};

} // namespace quorvel::Core::Runtime
