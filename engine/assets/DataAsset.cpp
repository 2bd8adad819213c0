// DataAsset: identity, sub-asset ownership and the load hooks.
#include "engine/assets/DataAsset.h"

#include "engine/core/Serialization.h"

// Gives a data asset its tree of owned sub-assets and switches its load and enable hooks. The main
// asset owns each sub-asset through subAssets_, while main_ points back without owning. The free
// functions below call the protected hooks, with enabled_ deciding whether an enable or disable
// call does anything.
QV_TYPE(engine::DataAsset, "engine.DataAsset").Base<engine::Object>().Module("engine");

namespace engine {

DataAsset::DataAsset() = default;

DataAsset::~DataAsset() = default;

std::vector<DataAsset*> DataAsset::SubAssets() const {
    std::vector<DataAsset*> out;
    out.reserve(subAssets_.size());
    for (const auto& sub : subAssets_) {
        out.push_back(sub.get());
    }
    return out;
}

DataAsset* DataAsset::FindSubAsset(std::string_view name) const {
    for (const auto& sub : subAssets_) {
        if (sub->Name() == name) {
            return sub.get();
        }
    }
    return nullptr;
}

DataAsset* DataAsset::AddSubAsset(std::unique_ptr<DataAsset> subAsset) {
    // The argument must not be null. The path is copied once, here, so the main asset's path has
    // to be set already.
    subAsset->main_ = this;
    subAsset->path_ = path_;
    subAssets_.push_back(std::move(subAsset));
    return subAssets_.back().get();
}

std::string DataAsset::AssetTypeName() const {
    const TypeInfo* type = TypeRegistry::DynamicTypeOf(*this);
    // An undeclared type, or one unknown to the registry, falls back to TypeName().
    return type != nullptr && type->IsDeclared() ? type->Name() : TypeName();
}

void RunAfterLoadHook(DataAsset& asset) {
    asset.OnAfterLoad();
}

void EnableAsset(DataAsset& asset) {
    if (!asset.enabled_) {
        // Set before the hook, so a nested EnableAsset from inside OnEnable does nothing.
        asset.enabled_ = true;
        asset.OnEnable();
    }
}

void DisableAsset(DataAsset& asset) {
    if (asset.enabled_) {
        asset.enabled_ = false;
        asset.OnDisable();
    }
}

bool IsValidGuid(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace engine
