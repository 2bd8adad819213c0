// The event members the editor offers (namespace quorvel.MVVM.Runtime): VoidEvent without payload and
// one typed event per payload type. Events never save.
#pragma once

#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/MemberValueTraits.h"

#include <cstdint>
#include <string>

namespace quorvel::MVVM::Runtime {

class VoidEvent final : public DataModelEvent<> {
public:
    // The type that stands for no payload.
    ValueType GetGenericType() const override { return ValueType::Of<Void>(); }
};

class BoolEvent final : public DataModelEvent<bool> {};
class FloatEvent final : public DataModelEvent<float> {};
class IntEvent final : public DataModelEvent<std::int32_t> {};
class StringEvent final : public DataModelEvent<std::string> {};

} // namespace quorvel::MVVM::Runtime
