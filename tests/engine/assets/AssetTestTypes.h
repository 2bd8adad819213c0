// Small data-asset types for the asset tests: a model with member sub-assets, a balance asset that uses
// every kind of field, a settings asset that registers itself, and handles with a load-time check.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/AuthoredEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace AssetTests {

class TestModel;

class TestMember : public engine::DataAsset {
    QV_REFLECT();

public:
    engine::Ref<TestModel> _model;
    std::string _memberGuid;
};

class IntMember : public TestMember {
    QV_REFLECT();

public:
    int _value = 0;
    int _defaultValue = 0;
    void Add(int amount) { _value += amount; }
};

class FloatMember : public TestMember {
    QV_REFLECT();

public:
    float _value = 0.0f;
};

class TestModel : public engine::DataAsset {
    QV_REFLECT();

public:
    std::string _modelGuid;
    std::vector<engine::Ref<TestMember>> _members;
};

// A handle held by value: checks after load that it points at an int member, else clears itself.
class IntHandle : public engine::SerializationCallbacks {
    QV_REFLECT();

public:
    engine::Ref<TestMember> _member;
    int checks = 0;
    void OnAfterDeserialize() override {
        ++checks;
        if (_member && dynamic_cast<IntMember*>(_member.Get()) == nullptr) {
            _member.Reset();
        }
    }
};

enum class Shape { Round = 0, Square = 1, Star = 7 };

struct Tier {
    QV_REFLECT();
    int level = 0;
    float price = 0.0f;
    std::vector<int> bonuses;
};

class Module {
    QV_REFLECT();

public:
    virtual ~Module() = default;
    float _weight = 1.0f;
};

class MoveModule : public Module {
    QV_REFLECT();

public:
    engine::Vector3 _offset;
    engine::Ref<TestMember> _target;
};

class TintModule : public Module {
    QV_REFLECT();

public:
    engine::Color _color;
};

class Balance : public engine::DataAsset {
    QV_REFLECT();

public:
    bool _enabled = false;
    std::int8_t _small = 0;
    std::uint16_t _wide = 0;
    std::int64_t _big = 0;
    double _booster = 0.0;
    std::string _title;
    Shape _shape = Shape::Round;
    std::vector<Tier> _tiers;
    int _fixed[3] = {0, 0, 0};
    std::vector<std::unique_ptr<Module>> _modules;
    engine::Ref<TestModel> _model;
    engine::Ref<IntMember> _money;
    IntHandle _handle;
    IntHandle _wrongHandle;
    engine::Ref<engine::DataAsset> _partner;
    engine::AuthoredEvent<> _onBuy;
    engine::AuthoredEvent<int> _onGain;

    int afterLoads = 0;
    int handleChecksAtAfterLoad = -1;

protected:
    void OnAfterLoad() override {
        ++afterLoads;
        handleChecksAtAfterLoad = _handle.checks;
    }
};

// A settings asset: available through Instance() once enabled.
class Settings : public engine::DataAsset {
    QV_REFLECT();

public:
    static Settings* Instance() { return instance; }
    int _volume = 0;
    static inline int enables = 0;
    static inline int disables = 0;

protected:
    void OnEnable() override {
        ++enables;
        instance = this;
    }
    void OnDisable() override {
        ++disables;
        if (instance == this) {
            instance = nullptr;
        }
    }

private:
    static inline Settings* instance = nullptr;
};

// Fails its after-load check when _limit is negative.
class Checked : public engine::DataAsset {
    QV_REFLECT();

public:
    int _limit = 0;

protected:
    void OnAfterLoad() override;
};

// The content root of the fixtures (its folder is named "content", as the real one).
std::string FixtureRoot();

} // namespace AssetTests
