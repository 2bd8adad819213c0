// NestedAsset: a data asset an editor shows as a sub-asset of a parent asset (saveables inside a save
// package). Only the editor name remains; the rest of the nesting is editor presentation.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace quorvel::Saving::Runtime {

class NestedAsset : public engine::DataAsset {
    QV_REFLECT();

public:
    const std::string& selfName() const { return _editorName; }

protected:
    NestedAsset() = default;

    std::string _editorName;
};

} // namespace quorvel::Saving::Runtime
