// Run-time data assets: blank instances and copies of loaded ones. Both are free objects owned by the
// running engine's object store (engine::Destroy frees them), never part of the asset database.
//
// A copy has the original's dynamic type and a deep copy of every declared field; references to other
// assets keep pointing at them. Its name is the original's plus " (Clone)"; it has no GUID and no asset
// path (declared fields such as a model's own identifier are copied like any other field). Sub-assets are
// shared by default: the copy's fields point at the original's sub-assets, and the copy owns none; this
// is what a data model's copy starts from before it copies its members itself. With
// SubAssetCopy::Copy the copy owns copies of the sub-assets instead, and references between the
// original and its sub-assets point at the copies. A new copy or blank instance is enabled at once
// (OnEnable); load hooks do not run.
#pragma once

#include "engine/assets/DataAsset.h"

#include <memory>
#include <type_traits>

namespace engine {

enum class SubAssetCopy { Share, Copy };

// A copy owned by the caller (tools, tests); not enabled.
std::unique_ptr<DataAsset> CopyAsset(const DataAsset& original, SubAssetCopy subAssets = SubAssetCopy::Share);

// A copy owned by the running engine's store, enabled.
DataAsset* InstantiateAsset(const DataAsset& original, SubAssetCopy subAssets = SubAssetCopy::Share);

template <class T> T* InstantiateAsset(const T& original, SubAssetCopy subAssets = SubAssetCopy::Share) {
    static_assert(std::is_base_of_v<DataAsset, T>, "InstantiateAsset copies data assets");
    return static_cast<T*>(InstantiateAsset(static_cast<const DataAsset&>(original), subAssets));
}

// A blank instance of a data-asset type (by C++ type or declared type), owned by the store, enabled.
DataAsset* CreateAsset(const TypeInfo& type);
template <class T> T* CreateAsset() {
    static_assert(std::is_base_of_v<DataAsset, T>, "CreateAsset makes data assets");
    return static_cast<T*>(CreateAsset(EnsureDeclared<T>()));
}

} // namespace engine
