// Declarations of the event members.
#include "framework/mvvm/members/EventMembers.h"

// Declares the event members under dotted names, each with the DataModelEvent of its payload as
// base. VoidEvent is written out with an empty payload list, and the macro covers the typed
// events, whose Payload argument must match the class definition.
QV_TYPE(quorvel::MVVM::Runtime::VoidEvent, "quorvel.MVVM.Runtime.VoidEvent")
    .Module("quorvel.MVVM.Runtime")
    .Base<quorvel::MVVM::Runtime::DataModelEvent<>>();

#define QV_EVENT_MEMBER(Class, Payload)                                                                      \
    QV_TYPE(quorvel::MVVM::Runtime::Class, "quorvel.MVVM.Runtime." #Class)                                   \
        .Module("quorvel.MVVM.Runtime")                                                                      \
        .Base<quorvel::MVVM::Runtime::DataModelEvent<Payload>>()

QV_EVENT_MEMBER(BoolEvent, bool);
QV_EVENT_MEMBER(FloatEvent, float);
QV_EVENT_MEMBER(IntEvent, std::int32_t);
QV_EVENT_MEMBER(StringEvent, std::string);
