// PoolObjectReference: the validity rule and the errors shared by its instances.
#include "framework/pooling/PoolObjectReference.h"

namespace quorvel::Pooling::Runtime::detail {

bool GetIsInvalid(const engine::TypeInfo* poolType, const engine::TypeInfo& targetType) {
    if (poolType == nullptr) {
        return true;
    }
    return !poolType->IsAssignableTo(targetType);
}

void ThrowNoPool() {
    throw engine::NullReferenceException("PoolObjectReference: no pool asset is assigned.");
}

void ThrowPoolTypeInvalid() {
    throw engine::InvalidOperationException("Pool type invalid");
}

} // namespace quorvel::Pooling::Runtime::detail
