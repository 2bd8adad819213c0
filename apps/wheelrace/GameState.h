// GameState: the game's data models as the executable reads them: members of the content's models by
// name (for the autoplay driver) and the "game" section of the state dump, which lists every property of
// GameModel and LevelProgress with its current value, so tools and tests can read Money, WheelLevels or
// CompletedLevelsCount after a run.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "engine/core/Field.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelMember.h"

#include <string>
#include <string_view>

namespace wheelrace {

class GameState {
public:
    GameState() = delete;

    static constexpr std::string_view kGameModel = "data/GameModel.asset.json";
    static constexpr std::string_view kLevelProgress = "data/LevelProgress.asset.json";
    static constexpr const char* kDumpSection = "game";

    // The model of a content file, through the running asset database (engine::ContentError when the
    // file is missing or holds something else).
    static quorvel::MVVM::Runtime::DataModel& Model(std::string_view contentPath);

    // A member by name; engine::KeyNotFoundException naming the model file and the member when it has none,
    // engine::InvalidCastException when it is not of the kind asked for.
    template <class Kind> static Kind& Member(std::string_view contentPath, std::string_view name) {
        quorvel::MVVM::Runtime::DataModelMember& member = AnyMember(contentPath, name);
        if (auto* typed = dynamic_cast<Kind*>(&member)) {
            return *typed;
        }
        throw WrongKind(contentPath, member, name);
    }
    static quorvel::MVVM::Runtime::DataModelMember& AnyMember(std::string_view contentPath,
                                                              std::string_view name);

    // {"Money": 30, "WheelLevels": [0, ...], ...}: every property and collection of the model (events
    // carry no state and are left out).
    static engine::Json ModelToJson(const quorvel::MVVM::Runtime::DataModel& model);
    // null, booleans, numbers, text, vectors as arrays, lists as arrays, records as objects, anything
    // else as its text.
    static engine::Json BoxedToJson(const engine::Boxed& value);

    // {"GameModel": {...}, "LevelProgress": {...}} for the state dump, registered under kDumpSection.
    static engine::Json DumpSection();
    static void AddDumpSection();

private:
    static engine::InvalidCastException WrongKind(std::string_view contentPath,
                                                  const quorvel::MVVM::Runtime::DataModelMember& member,
                                                  std::string_view name);
};

} // namespace wheelrace
