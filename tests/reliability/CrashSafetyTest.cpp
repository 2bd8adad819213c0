// A phone may kill the game at any moment, also while it saves. This test starts the saving process
// (SavingProcess.cpp: the authored save system, saving one generation after another), kills it with
// SIGKILL after a random delay, and then starts the game's save system afresh on the same folder, as the
// next launch would. After every kill each save file must load as one whole generation (never damaged,
// never set aside), hold either what it held before or a generation the killed process had begun to save,
// and be no older than the last save the process completed.
#include "SavedGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quorvel::Saving::Runtime::Reliability {
namespace {

namespace fs = std::filesystem;

constexpr int kTrials = 200;
// Kill delays are drawn from [0, kWindow] after the process is ready: a few saves' worth, so that kills
// land in every step of a save (serialising, writing, flushing, renaming) and between saves.
constexpr std::chrono::microseconds kWindow{6000};

// What one killed run said on stdout.
struct KilledRun {
    std::set<int> started;          // "saving N"
    std::optional<int> lastSaved;   // the last "saved N"
    bool killedWhileSaving = false; // the last line was "saving N"
    std::string stderrText;
    int status = 0;
};

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qv-crash-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Starts the saving process on `folder`, waits until it is ready, kills it after `delay` and collects what
// it said.
KilledRun KillWhileSaving(const fs::path& folder, std::chrono::microseconds delay) {
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const std::string errFile = (folder / "saver.stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::string program = QV_SAVING_PROCESS;
    std::string data = folder.string();
    char* argv[] = {program.data(), data.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }

    KilledRun run;
    FILE* lines = ::fdopen(out[0], "r");
    char* line = nullptr;
    std::size_t capacity = 0;
    auto handle = [&](const std::string& text) {
        std::istringstream words(text);
        std::string word;
        int generation = 0;
        words >> word >> generation;
        if (word == "saving") {
            run.started.insert(generation);
            run.killedWhileSaving = true;
        } else if (word == "saved") {
            run.lastSaved = generation;
            run.killedWhileSaving = false;
        }
    };
    bool ready = false;
    while (!ready && ::getline(&line, &capacity, lines) > 0) {
        ready = std::string(line).starts_with("ready");
    }
    if (ready) {
        std::this_thread::sleep_for(delay);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    while (::getline(&line, &capacity, lines) > 0) {
        handle(line);
    }
    std::free(line);
    std::fclose(lines);
    std::ifstream err(errFile);
    run.stderrText.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

std::vector<std::string> SetAsideFiles(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename().string().find(".damaged-") != std::string::npos) {
            found.push_back(it->path().filename().string());
        }
    }
    return found;
}

std::string Text(const std::optional<int>& generation) {
    return generation ? std::to_string(*generation) : "none";
}

// A file's generation after a kill: what it held before, or one the killed run began; never older than the
// run's last completed save, never gone once it was there.
std::string Judge(const char* file, const std::optional<int>& before, const std::optional<int>& after,
                  const KilledRun& run) {
    const bool kept = after == before;
    const bool begun = after && run.started.count(*after) != 0;
    if (!kept && !begun) {
        return std::string(file) + " holds generation " + Text(after) + ", neither its previous " +
               Text(before) + " nor one the killed process began";
    }
    if (run.lastSaved && (!after || *after < *run.lastSaved)) {
        return std::string(file) + " holds generation " + Text(after) + ", older than the completed save " +
               std::to_string(*run.lastSaved);
    }
    return {};
}

TEST(CrashSafety, EverySaveFileIsWholeAndCurrentAfterAKillAtARandomMoment) {
    TempFolder folder;
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, kWindow.count());

    SavedGame::Generations before; // a first launch: no files yet
    int kills = 0;
    int damaged = 0;
    int killedWhileSaving = 0;
    int saves = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial) + ", seed " + std::to_string(seed));
        const KilledRun run = KillWhileSaving(folder.Path(), std::chrono::microseconds(delay(random)));
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the saving process ended on its own: " << run.stderrText;
        ++kills;
        killedWhileSaving += run.killedWhileSaving ? 1 : 0;
        saves += static_cast<int>(run.started.size());

        const SavedGame::Restart after = SavedGame::Relaunch(folder.Path());
        std::vector<std::string> faults = after.errors;
        for (const std::string& file : SetAsideFiles(folder.Path())) {
            faults.push_back("set aside as damaged: " + file);
        }
        if (!after.generations.fault.empty()) {
            faults.push_back(after.generations.fault);
        }
        for (const std::string& judged :
             {Judge("PROGRESS", before.progress, after.generations.progress, run),
              Judge("PACKAGE", before.package, after.generations.package, run),
              Judge("STATIC_CONTAINER", before.container, after.generations.container, run)}) {
            if (!judged.empty()) {
                faults.push_back(judged);
            }
        }
        damaged += faults.empty() ? 0 : 1;
        for (const std::string& fault : faults) {
            ADD_FAILURE() << fault;
        }
        if (!faults.empty()) {
            break; // the folder is no longer a known state
        }
        before = after.generations;
    }
    RecordProperty("kills", kills);
    RecordProperty("damaged", damaged);
    RecordProperty("killedWhileSaving", killedWhileSaving);
    RecordProperty("saves", saves);
    std::printf("crash safety: %d kills (%d inside a save), %d saves begun, %d damaged after a kill\n", kills,
                killedWhileSaving, saves, damaged);
    EXPECT_EQ(kills, kTrials);
    EXPECT_EQ(damaged, 0);
    // The test only proves something when most kills hit a save in progress.
    EXPECT_GT(killedWhileSaving, kTrials / 2);
}

} // namespace
} // namespace quorvel::Saving::Runtime::Reliability
