// PoolConfig: its type declaration (the content form of pool configurations).
#include "framework/pooling/PoolConfig.h"

QV_TYPE(quorvel::Pooling::Runtime::PoolConfig, "quorvel.Pooling.Runtime.PoolConfig")
    .Field("defaultCapacity", &Self::defaultCapacity)
    .Field("maxSize", &Self::maxSize)
    .Field("collectionCheck", &Self::collectionCheck)
    .Field("abstractionSupport", &Self::abstractionSupport);
