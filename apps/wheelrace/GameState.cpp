// GameState: model lookups by name and the game section of the state dump.
#include "apps/wheelrace/GameState.h"

#include "engine/app/StateDump.h"
#include "engine/assets/AssetDatabase.h"
#include "framework/mvvm/IDataModelProperty.h"

#include <cstddef>
#include <string>

namespace wheelrace {

namespace {

// The array position is all that tells the components apart, so callers pass them in x, y, z, w
// order: a Vector3 of 1, 2, 3 becomes [1, 2, 3].
engine::Json VectorJson(std::initializer_list<float> components) {
    engine::Json out = engine::Json::array();
    for (float c : components) {
        out.push_back(c);
    }
    return out;
}

} // namespace

// Passes on the reference Load returns without a copy here, so a change made through it reaches
// the object the database handed out.
quorvel::MVVM::Runtime::DataModel& GameState::Model(std::string_view contentPath) {
    return engine::Assets().Load<quorvel::MVVM::Runtime::DataModel>(contentPath);
}

quorvel::MVVM::Runtime::DataModelMember& GameState::AnyMember(std::string_view contentPath,
                                                              std::string_view name) {
    // A walk in the model's own order: null entries are skipped, the name must match exactly, and
    // the first match wins.
    const quorvel::MVVM::Runtime::DataModel& model = Model(contentPath);
    for (quorvel::MVVM::Runtime::DataModelMember* member : model) {
        if (member != nullptr && member->Name() == name) {
            return *member;
        }
    }
    // Throwing here means the result always refers to a member, so Member can cast its address
    // without a null test.
    throw engine::KeyNotFoundException(std::string(contentPath) + " has no member '" + std::string(name) +
                                       "'");
}

// Only builds the exception; Member throws it once its cast to the wanted kind has failed.
engine::InvalidCastException GameState::WrongKind(std::string_view contentPath,
                                                  const quorvel::MVVM::Runtime::DataModelMember& member,
                                                  std::string_view name) {
    return engine::InvalidCastException(std::string(contentPath) + "#" + std::string(name) + " is a " +
                                        member.TypeName() + ", not the kind of member the game expects");
}

// Lists and records call this again for their items, so nested values become nested JSON. Each
// kind returns from its own case except Other, which leaves the switch for the text at the end.
engine::Json GameState::BoxedToJson(const engine::Boxed& value) {
    switch (value.Kind()) {
    case engine::BoxedKind::Null:
        return nullptr;
    case engine::BoxedKind::Bool:
        return value.Get<bool>();
    case engine::BoxedKind::Int32:
        return value.Get<std::int32_t>();
    case engine::BoxedKind::Int64:
        return value.Get<std::int64_t>();
    case engine::BoxedKind::Float:
        return value.Get<float>();
    case engine::BoxedKind::Double:
        return value.Get<double>();
    case engine::BoxedKind::Text:
        return value.Get<std::string>();
    case engine::BoxedKind::Vector2: {
        const engine::Vector2 v = value.Get<engine::Vector2>();
        return VectorJson({v.x, v.y});
    }
    case engine::BoxedKind::Vector3: {
        const engine::Vector3 v = value.Get<engine::Vector3>();
        return VectorJson({v.x, v.y, v.z});
    }
    case engine::BoxedKind::Vector4: {
        const engine::Vector4 v = value.Get<engine::Vector4>();
        return VectorJson({v.x, v.y, v.z, v.w});
    }
    case engine::BoxedKind::Quaternion: {
        const engine::Quaternion q = value.Get<engine::Quaternion>();
        return VectorJson({q.x, q.y, q.z, q.w});
    }
    case engine::BoxedKind::List:
    case engine::BoxedKind::Array: {
        // Starts as an array, so an empty list is written as [] and not as null.
        engine::Json items = engine::Json::array();
        for (std::size_t i = 0; i < value.SequenceCount(); ++i) {
            items.push_back(BoxedToJson(value.SequenceAt(i)));
        }
        return items;
    }
    case engine::BoxedKind::Record: {
        engine::Json members = engine::Json::object();
        for (const engine::BoxedRecord::Member& member : value.GetRecord().Members()) {
            // Assigned by key: if two members shared a name, the later value would replace the
            // earlier.
            members[member.name] = BoxedToJson(member.value);
        }
        return members;
    }
    case engine::BoxedKind::Other:
        break;
    }
    return value.ToString();
}

engine::Json GameState::ModelToJson(const quorvel::MVVM::Runtime::DataModel& model) {
    engine::Json members = engine::Json::object();
    for (quorvel::MVVM::Runtime::DataModelMember* member : model) {
        // Members that are not properties fail the cast and are left out. A null entry gives null
        // from the cast as well, so it needs no test of its own.
        if (const auto* property =
                dynamic_cast<const quorvel::MVVM::Runtime::IDataModelProperty<>*>(member)) {
            members[member->Name()] = BoxedToJson(property->ObjectValue());
        }
    }
    return members;
}

engine::Json GameState::DumpSection() {
    engine::Json section = engine::Json::object();
    for (std::string_view path : {kGameModel, kLevelProgress}) {
        const quorvel::MVVM::Runtime::DataModel& model = Model(path);
        // The key is the model's own name, not the path it was loaded from.
        section[model.Name()] = ModelToJson(model);
    }
    return section;
}

void GameState::AddDumpSection() {
    // Only the function is handed over here; the models are loaded and read when it is called, so
    // the section shows their values at that moment.
    engine::StateDump::AddSection(kDumpSection, [] { return DumpSection(); });
}

} // namespace wheelrace
