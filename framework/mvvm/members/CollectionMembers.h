// The collection property members the editor offers (namespace quorvel.MVVM.Runtime). Boolean, integer
// and text lists save when their "_saveState" is set; lists of engine objects and sprites never do.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "framework/mvvm/DataModelCollectionProperty.h"

#include <cstdint>
#include <string>

namespace quorvel::MVVM::Runtime {

class BoolCollectionProperty final : public DataModelCollectionProperty<bool> {};
class IntCollectionProperty final : public DataModelCollectionProperty<std::int32_t> {};
class ObjectCollectionProperty final : public DataModelCollectionProperty<engine::Ref<engine::Object>> {};
class SpriteCollectionProperty final : public DataModelCollectionProperty<engine::Ref<engine::Sprite>> {};
class StringCollectionProperty final : public DataModelCollectionProperty<std::string> {};

} // namespace quorvel::MVVM::Runtime
