// Declarations of the property members, so that content names them by their full names.
#include "framework/mvvm/members/PropertyMembers.h"

// Declares one property member per value type, each with the DataModelProperty of that value as
// base. The macro puts Members into both the C++ name and the dotted name, while the module stays
// quorvel.MVVM.Runtime. Content refers to the dotted names, so renaming a class here also changes
// the name that content has to use.
#define QV_MEMBER(Class, Value)                                                                              \
    QV_TYPE(quorvel::MVVM::Runtime::Members::Class, "quorvel.MVVM.Runtime.Members." #Class)                  \
        .Module("quorvel.MVVM.Runtime")                                                                      \
        .Base<quorvel::MVVM::Runtime::DataModelProperty<Value>>()

QV_MEMBER(AnimationCurveProperty, engine::AnimationCurve);
QV_MEMBER(BoolProperty, bool);
QV_MEMBER(CameraProperty, engine::Ref<engine::Camera>);
QV_MEMBER(ComponentProperty, engine::Ref<engine::Component>);
QV_MEMBER(DoubleProperty, double);
QV_MEMBER(FloatProperty, float);
QV_MEMBER(IntProperty, std::int32_t);
QV_MEMBER(LongProperty, std::int64_t);
QV_MEMBER(ObjectProperty, engine::Ref<engine::Object>);
QV_MEMBER(SpriteProperty, engine::Ref<engine::Sprite>);
QV_MEMBER(StringProperty, std::string);
