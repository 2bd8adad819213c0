// DataModelApplicator: finding the controlling binder.
#include "framework/mvvm/binding/DataModelApplicator.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"

using ApplicatorType = quorvel::MVVM::Runtime::DataModelApplicator;
using LerpSettingsType = quorvel::MVVM::Runtime::DataModelApplicator::LerpSettings;

// Registers the applicator base with its animation settings and keeps its link to the controlling
// binder up to date.
QV_TYPE(LerpSettingsType, "quorvel.MVVM.Runtime.DataModelApplicator.LerpSettings")
    .Field("smoothTime", &Self::smoothTime)
    .Field("smoothEase", &Self::smoothEase)
    .Field("ignoreTimescale", &Self::ignoreTimescale);

QV_TYPE(ApplicatorType, "quorvel.MVVM.Runtime.DataModelApplicator")
    .Base<engine::Component>()
    .Interface<quorvel::MVVM::Runtime::IDataModelBindable>()
    .ExecutionOrder(ApplicatorType::EXECUTION_ORDER);

namespace quorvel::MVVM::Runtime {

void DataModelApplicator::FindBinder() {
    if (DataModelBinder* binder = DataModelBinder::FindNearest(*GetGameObject())) {
        // The link is set indirectly: Refresh calls SetBinder on the bindables that binder
        // controls, this one included when it is among them, so its siblings are updated in the
        // same pass.
        binder->Refresh();
    } else {
        _binder = nullptr;
    }
}

bool DataModelApplicator::IsPlaying() {
    return !engine::Application::IsEditor();
}

} // namespace quorvel::MVVM::Runtime
