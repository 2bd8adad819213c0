// The saving process that the crash-safety test kills: it starts as the game does (the authored save system
// loads every save file), then saves one generation after the other as fast as it can, telling its parent
// on stdout where it is:
//     ready <next generation>     loaded; saving starts
//     saving <generation>         SaveAll begins
//     saved <generation>          SaveAll returned: every file of that generation is complete
// Usage: qv_reliability_saver <persistent data folder>
#include "SavedGame.h"

#include "engine/app/LogCapture.h"
#include "engine/app/PersistentData.h"
#include "engine/time/Host.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

// One write per line: lines below PIPE_BUF reach the pipe whole, even when the process dies right after.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::_Exit(4);
    }
}

} // namespace

int main(int argc, char** argv) {
    using quorvel::Saving::Runtime::Reliability::SavedGame;
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_reliability_saver <persistent data folder>\n");
        return 2;
    }
    try {
        engine::PersistentData::SetOverride(argv[1]);
        engine::LogCapture log;
        engine::Host host;
        const SavedGame game;
        game.System().Init();
        const SavedGame::Generations loaded = game.Read();
        int next = 1 + std::max({loaded.progress.value_or(0), loaded.package.value_or(0),
                                 loaded.container.value_or(0)});
        Say("ready " + std::to_string(next));
        for (;; ++next) {
            log.Clear();
            game.Apply(next);
            Say("saving " + std::to_string(next));
            game.System().SaveAll();
            Say("saved " + std::to_string(next));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qv_reliability_saver: %s\n", error.what());
        return 1;
    }
}
