// Copies and blank instances of data assets.
#include "engine/assets/AssetCopy.h"

#include "engine/core/Errors.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/Serialization.h"

#include <unordered_map>

namespace engine {

namespace {

// Makes data assets at run time, either blank or as copies of an existing one. A copy is first
// created empty from the original's declared type and then filled field by field, with a context
// that decides where its references point. CopyAsset leaves ownership with the caller, whereas
// InstantiateAsset and CreateAsset hand the object to the store and enable it.
std::unique_ptr<DataAsset> MakeSameType(const DataAsset& original, const TypeInfo*& type, void*& self) {
    auto [t, s] = DynamicInstance(&original);
    if (t == nullptr || !t->IsDeclared()) {
        throw InvalidOperationException("cannot copy '" + original.Name() + "': type '" +
                                        original.TypeName() + "' is not declared");
    }
    type = t;
    self = s;
    return t->CreateAs<DataAsset>();
}

void CopyInto(DataAsset& copy, const DataAsset& original, const CopyContext& ctx) {
    auto [type, dst] = DynamicInstance(&copy);
    auto [srcType, src] = DynamicInstance(&original);
    (void)srcType;
    // One type describes both sides, so the two objects must have the same dynamic type;
    // MakeSameType provides for that.
    CopyFields(*type, dst, src, ctx);
}

} // namespace

std::unique_ptr<DataAsset> CopyAsset(const DataAsset& original, SubAssetCopy subAssets) {
    const TypeInfo* type = nullptr;
    void* self = nullptr;
    std::unique_ptr<DataAsset> copy = MakeSameType(original, type, self);
    copy->SetName(original.Name() + " (Clone)");
    if (subAssets == SubAssetCopy::Share) {
        CopyInto(*copy, original, CopyContext());
        return copy;
    }
    // Each object is created and entered in the map before any field is copied. Copying fields
    // earlier would leave references to sub-assets not yet made pointing at the originals.
    std::unordered_map<Object*, Object*> remap;
    remap[const_cast<DataAsset*>(&original)] = copy.get();
    std::vector<std::pair<DataAsset*, DataAsset*>> pairs;
    for (DataAsset* sub : original.SubAssets()) {
        const TypeInfo* subType = nullptr;
        void* subSelf = nullptr;
        std::unique_ptr<DataAsset> made = MakeSameType(*sub, subType, subSelf);
        made->SetName(sub->Name());
        DataAsset* added = copy->AddSubAsset(std::move(made));
        remap[sub] = added;
        pairs.emplace_back(sub, added);
    }
    const CopyContext ctx([&remap](Object* target) {
        auto it = remap.find(target);
        // A target outside the map, such as another asset, is kept as it is.
        return it == remap.end() ? target : it->second;
    });
    CopyInto(*copy, original, ctx);
    for (auto& [from, to] : pairs) {
        CopyInto(*to, *from, ctx);
    }
    return copy;
}

DataAsset* InstantiateAsset(const DataAsset& original, SubAssetCopy subAssets) {
    DataAsset* copy = AdoptObject(CopyAsset(original, subAssets));
    // Sub-assets are enabled before the main asset, the same order as in a file load.
    for (DataAsset* sub : copy->SubAssets()) {
        EnableAsset(*sub);
    }
    EnableAsset(*copy);
    return copy;
}

DataAsset* CreateAsset(const TypeInfo& type) {
    if (!type.IsAssignableTo<DataAsset>()) {
        throw ArgumentException("type '" + type.Name() + "' is not a data asset", "type");
    }
    DataAsset* asset = AdoptObject(type.CreateAs<DataAsset>());
    // "Game.Items.Sword" becomes "Sword". Without a dot, rfind returns npos, adding 1 wraps it to
    // 0, and the whole name is used.
    asset->SetName(type.Name().substr(type.Name().rfind('.') + 1));
    EnableAsset(*asset);
    return asset;
}

} // namespace engine
