// DataModelBinder: model changes, binding of the controlled bindables and the start of a binder.
#include "framework/mvvm/binding/DataModelBinder.h"

#include "engine/app/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "framework/mvvm/binding/BindingUtil.h"

#include <string>

using DataModelBinderType = quorvel::MVVM::Runtime::DataModelBinder;

// Gives a subtree of the scene one model and points its bindables at that model's members. OnStart
// takes the definition or a clone of it and hands it to SetCurrentModel, which checks it, binds
// while playing, passes it on to linked binders and reports the change last. Bind works on the
// list from GetControlledBindables, which also feeds Refresh, so both select objects by the same
// rule: their nearest binder is this one.
QV_TYPE(DataModelBinderType, "quorvel.MVVM.Runtime.DataModelBinder")
    .Base<engine::Component>()
    .ExecutionOrder(DataModelBinderType::EXECUTION_ORDER)
    .Field("_modelDefinition", &Self::_modelDefinition)
    .Field("_cloneDefinition", &Self::_cloneDefinition)
    .Field("_linkedBinders", &Self::_linkedBinders);

namespace quorvel::MVVM::Runtime {

namespace {
bool IsPlaying() {
    return !engine::Application::IsEditor();
}
} // namespace

DataModel* DataModelBinder::CurrentModel() const {
    DataModel* current = _currentModel.Get();
    return IsPlaying() && current != nullptr ? current : _modelDefinition.Get();
}

void DataModelBinder::SetCurrentModel(DataModel* model) {
    // This also ends the passing between binders linked in a circle: with A and B linked to each
    // other, A stores the model, B stores it and calls back, and A returns here.
    if (model == _currentModel.Get()) {
        return;
    }
    DataModel* definition = _modelDefinition.Get();
    if (definition == nullptr) {
        throw engine::InvalidOperationException("Model defenition not defined");
    }
    if (model == nullptr || !model->ClonedFrom(definition)) {
        throw engine::ArgumentException((model == nullptr ? std::string("null") : model->Name()) +
                                        " in not cloned from defenition model " + definition->Name());
    }
    DataModel* old = _currentModel.Get();
    _currentModel = model;
    if (IsPlaying()) {
        Bind();
    }
    for (const engine::Ref<DataModelBinder>& linked : _linkedBinders) {
        if (DataModelBinder* binder = linked.Get()) {
            // The linked binder runs its own checks, so the model must come from its definition
            // too, or the exception leaves this loop.
            binder->SetCurrentModel(_currentModel.Get());
        }
    }
    _modelChanged.Invoke(old, _currentModel.Get());
}

void DataModelBinder::Bind() {
    DataModel& model = *_currentModel.Get();
    // Copied: a bindable's callbacks may query the binder again, which refills the reused list.
    const std::vector<IDataModelBindable*> bindables = GetControlledBindables();
    for (IDataModelBindable* bindable : bindables) {
        bindable->BeforeModelBinded();
        MemberReferences references = BindingUtil::GetAllReferences(*bindable);
        // The views only borrow: `references` owns the objects and outlives the Bind call below.
        std::vector<DataModel::IMemberReference*> views;
        views.reserve(references.size());
        for (const auto& reference : references) {
            views.push_back(reference.get());
        }
        model.Bind(std::span<DataModel::IMemberReference* const>(views));
        bindable->AfterModelBinded();
    }
    _modelBinded.Invoke(&model, std::span<IDataModelBindable* const>(bindables));
}

DataModelBinder* DataModelBinder::FindNearest(const engine::GameObject& object) {
    return object.GetComponentInParent<DataModelBinder>(true);
}

const std::vector<IDataModelBindable*>& DataModelBinder::GetControlledBindables() {
    _bindablesCache.clear();
    for (IDataModelBindable* bindable : GetGameObject()->GetComponentsInChildren<IDataModelBindable>()) {
        _bindablesCache.push_back(bindable);
    }
    // Walks backwards because erase shifts only later elements: dropping index 1 of three moves
    // the old index 2, already checked, while index 0 stays put.
    for (std::size_t i = _bindablesCache.size(); i-- > 0;) {
        engine::Component* component = BindingUtil::ComponentOf(*_bindablesCache[i]);
        if (component == nullptr || FindNearest(*component->GetGameObject()) != this) {
            _bindablesCache.erase(_bindablesCache.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return _bindablesCache;
}

void DataModelBinder::Refresh() {
    for (IDataModelBindable* bindable : GetControlledBindables()) {
        bindable->SetBinder(this);
    }
}

void DataModelBinder::OnStart() {
    DataModel* model = _modelDefinition.Get();
    if (model != nullptr && _cloneDefinition) {
        model = model->Clone();
    }
    // Without a definition the null model equals the still empty current one, so SetCurrentModel
    // returns before its checks and nothing is thrown.
    SetCurrentModel(model);
}

} // namespace quorvel::MVVM::Runtime
