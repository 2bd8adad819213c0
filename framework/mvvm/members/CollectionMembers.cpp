// Declarations of the collection property members.
#include "framework/mvvm/members/CollectionMembers.h"

// Declares five list-valued members, each under a dotted name built from its class name and with a
// DataModelCollectionProperty of its element type as base. The Item argument repeats the element
// type given in the class definition, so the two must change together.
#define QV_COLLECTION_MEMBER(Class, Item)                                                                    \
    QV_TYPE(quorvel::MVVM::Runtime::Class, "quorvel.MVVM.Runtime." #Class)                                   \
        .Module("quorvel.MVVM.Runtime")                                                                      \
        .Base<quorvel::MVVM::Runtime::DataModelCollectionProperty<Item>>()

QV_COLLECTION_MEMBER(BoolCollectionProperty, bool);
QV_COLLECTION_MEMBER(IntCollectionProperty, std::int32_t);
QV_COLLECTION_MEMBER(ObjectCollectionProperty, engine::Ref<engine::Object>);
QV_COLLECTION_MEMBER(SpriteCollectionProperty, engine::Ref<engine::Sprite>);
QV_COLLECTION_MEMBER(StringCollectionProperty, std::string);
