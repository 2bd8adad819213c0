// IDataModelMember: the persistence side every member shows to its model, to binding and to the save
// system: its GUID and its state as an untyped value.
#pragma once

#include "engine/core/Boxed.h"

#include <string>

namespace quorvel::MVVM::Runtime {

class IDataModelMember {
public:
    virtual ~IDataModelMember() = default;

    virtual const std::string& GUID() const = 0;
    // Whether the member's state is saved with its model.
    virtual bool SaveState() const = 0;
    virtual engine::Boxed State() const = 0;
    virtual void SetState(const engine::Boxed& state) = 0;
    // The state the member returns to when its model is reset.
    virtual engine::Boxed DefaultState() const = 0;
};

} // namespace quorvel::MVVM::Runtime
