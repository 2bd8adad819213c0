// The contracts of event members and event handles: IDataModelEvent<> (listeners without payload and
// an invocation without one) and IDataModelEvent<T> (typed listeners and an invocation with a payload).
#pragma once

#include "engine/core/CallbackList.h"
#include "framework/mvvm/MemberValueTraits.h"

namespace quorvel::MVVM::Runtime {

template <class T = void> class IDataModelEvent;

template <> class IDataModelEvent<void> {
public:
    using VoidCallback = engine::Callback<void()>;
    using VoidList = engine::CallbackList<void()>;

    virtual ~IDataModelEvent() = default;

    virtual VoidList& Invoked() = 0;
    virtual void Invoke() = 0;
};

template <class T> class IDataModelEvent : public virtual IDataModelEvent<> {
public:
    using Param = ParamOf<T>;
    using GenericCallback = engine::Callback<void(Param invokeData)>;
    using GenericList = engine::CallbackList<void(Param)>;

    virtual GenericList& GenericInvoked() = 0;
    using IDataModelEvent<>::Invoke;
    virtual void Invoke(Param invokeData) = 0;
};

} // namespace quorvel::MVVM::Runtime
