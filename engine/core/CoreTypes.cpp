// Registry names of the engine's object classes, so files and type references can name them and
// component and asset types can declare them as bases.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

QV_TYPE(engine::Object, "engine.Object").Module("engine");
QV_TYPE(engine::GameObject, "engine.GameObject").Base<engine::Object>().Module("engine");
QV_TYPE(engine::Component, "engine.Component").Base<engine::Object>().Module("engine");
QV_TYPE(engine::Transform, "engine.Transform").Base<engine::Component>().Module("engine");
