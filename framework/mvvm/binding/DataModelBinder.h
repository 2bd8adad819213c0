// DataModelBinder: decides which model a group of scene objects uses (the authored definition, or a copy
// of it made at start) and re-points the handles of every bindable component below it at that model's
// members, by GUID. A binder nested below another takes its own subtree. Linked binders always receive
// this binder's model.
//
// File form: {"$type": "quorvel.MVVM.Runtime.DataModelBinder", "_modelDefinition": "data/M.asset.json",
//             "_cloneDefinition": true, "_linkedBinders": [{"id": "7"}]}
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/binding/IDataModelBindable.h"

#include <span>
#include <vector>

namespace quorvel::MVVM::Runtime {

class DataModelBinder : public engine::Component {
    QV_REFLECT();

public:
    static constexpr int EXECUTION_ORDER = -100;

    using ModelChangeCallback = engine::Callback<void(DataModel* oldModel, DataModel* newModel)>;
    using ModelBindCallback = engine::Callback<void(DataModel* model, std::span<IDataModelBindable* const>)>;

    // The model in use once started; before that (and while editing) the definition.
    DataModel* CurrentModel() const;
    // Switches to `model` (the definition or a copy of it) and, while running, binds every controlled
    // bindable to it, then passes it to the linked binders and calls ModelChanged. Errors:
    // engine::InvalidOperationException "Model defenition not defined" and engine::ArgumentException
    // "{0} in not cloned from defenition model {1}" (nothing changes); binding errors of DataModel::Bind
    // stop the change where they happen (later bindables, linked binders and ModelChanged are skipped).
    void SetCurrentModel(DataModel* model);

    DataModel* ModelDefinition() const { return _modelDefinition.Get(); }
    void SetModelDefinition(DataModel* model) { _modelDefinition = model; }
    bool CloneDefinition() const { return _cloneDefinition; }
    void SetCloneDefinition(bool clone) { _cloneDefinition = clone; }
    const std::vector<engine::Ref<DataModelBinder>>& LinkedBinders() const { return _linkedBinders; }
    void SetLinkedBinders(std::vector<engine::Ref<DataModelBinder>> binders) {
        _linkedBinders = std::move(binders);
    }
    bool HasStarted() const { return _currentModel.Get() != nullptr; }

    engine::CallbackList<void(DataModel*, DataModel*)>& ModelChanged() { return _modelChanged; }
    engine::CallbackList<void(DataModel*, std::span<IDataModelBindable* const>)>& ModelBinded() {
        return _modelBinded;
    }

    // The bindables on this object and its active descendants whose nearest binder is this one, in
    // hierarchy order. The list is reused by every call.
    const std::vector<IDataModelBindable*>& GetControlledBindables();
    // Points the Binder of every controlled bindable at this binder.
    void Refresh();

    // The binder that controls a bindable on `object`: the nearest one on it or its ancestors.
    static DataModelBinder* FindNearest(const engine::GameObject& object);

    void OnEnable() override { Refresh(); }
    void OnStart() override;
    void OnDisable() override { Refresh(); }
    void OnDestroy() override { Refresh(); }
    void OnBeforeTransformParentChanged() override { Refresh(); }
    void OnTransformParentChanged() override { Refresh(); }
    void OnTransformChildrenChanged() override { Refresh(); }

private:
    void Bind();

    engine::Ref<DataModel> _modelDefinition;
    bool _cloneDefinition = false;
    std::vector<engine::Ref<DataModelBinder>> _linkedBinders;
    engine::Ref<DataModel> _currentModel;
    engine::CallbackList<void(DataModel*, DataModel*)> _modelChanged;
    engine::CallbackList<void(DataModel*, std::span<IDataModelBindable* const>)> _modelBinded;
    std::vector<IDataModelBindable*> _bindablesCache;
};

} // namespace quorvel::MVVM::Runtime
