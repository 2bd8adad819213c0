// DataModelApplicator: the base of components that put model values on screen without game code (text,
// progress bars). Applicators are bindable: the binder above them re-points their handles, and they
// subscribe to their members themselves after binding. They run before binders (-200 against -100), so
// they already show the authored members' values when the binder re-points them.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/binding/DataModelBinder.h"
#include "framework/mvvm/binding/IDataModelBindable.h"

namespace quorvel::MVVM::Runtime {

class DataModelApplicator : public engine::Component, public IDataModelBindable {
    QV_REFLECT();

public:
    static constexpr int EXECUTION_ORDER = -200;

    // How an applicator animates towards a new value.
    struct LerpSettings {
        QV_REFLECT();

    public:
        // Seconds of one animation.
        float smoothTime = 0.5f;
        // Elapsed fraction of the duration -> fraction of the way.
        engine::AnimationCurve smoothEase = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        // True: real (unscaled) frame time; false: game frame time.
        bool ignoreTimescale = true;
    };

    DataModelBinder* Binder() const override { return _binder; }
    void SetBinder(DataModelBinder* binder) override { _binder = binder; }
    bool HasBinder() const { return _binder != nullptr; }
    // The binder's current model, or null without binder.
    DataModel* CurrentDataModel() const { return _binder != nullptr ? _binder->CurrentModel() : nullptr; }

    // The nearest binder on this object or its ancestors refreshes its links (which sets this Binder);
    // without one, Binder becomes null.
    void FindBinder();

    void OnEnable() override { FindBinder(); }
    void OnDisable() override { FindBinder(); }
    void OnTransformParentChanged() override { FindBinder(); }

protected:
    DataModelApplicator() = default;
    static bool IsPlaying();

private:
    DataModelBinder* _binder = nullptr;
};

} // namespace quorvel::MVVM::Runtime
