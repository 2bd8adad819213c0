// The content target. The promise checked, beyond "no crash, no sanitizer report, no hang": loading a
// content file either works or throws one ContentError that names the file; nothing else escapes (an
// exception of another kind means the loader looked at a value without checking it first). What loaded
// wakes, runs a frame and is copied, as the game would use it.
#include "FuzzTarget.h"

#include "engine/app/LogCapture.h"
#include "engine/assets/AssetCopy.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/scene/ObjectTreeReader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/time/Host.h"

#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

enum class Kind { Asset, Scene, Template };

constexpr std::string_view kEmptyScene = "fuzz/Empty.scene.json";

// What the text looks like: a scene has "objects", an asset "$type"; anything else is read as a template
// node. Text that is not JSON goes to one of the three by its length, so each reader sees broken files.
Kind KindOf(std::string_view text) {
    const engine::Json json = engine::Json::parse(text, nullptr, false, true);
    if (json.is_discarded()) {
        return static_cast<Kind>(text.size() % 3);
    }
    if (json.is_object() && json.contains("objects")) {
        return Kind::Scene;
    }
    if (json.is_object() && json.contains("$type")) {
        return Kind::Asset;
    }
    return Kind::Template;
}

std::string PathOf(Kind kind) {
    switch (kind) {
    case Kind::Asset:
        return "fuzz/Input.asset.json";
    case Kind::Scene:
        return "fuzz/Input.scene.json";
    case Kind::Template:
        return "fuzz/Input.template.json";
    }
    return {};
}

void WriteText(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// The promise: a ContentError naming the file, or success.
template <class F> void LoadsOrNamesTheFile(const std::string& display, F&& load) {
    try {
        load();
    } catch (const engine::ContentError& error) {
        if (std::string_view(error.what()).find(display) == std::string_view::npos) {
            throw Finding(std::string("a content error that does not name the file: ") + error.what());
        }
    } catch (const std::exception& error) {
        throw Finding("loading " + display + " threw something other than a ContentError: " + error.what());
    }
}

void LoadAsset(const std::string& path, const std::string& display) {
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    LoadsOrNamesTheFile(display, [&] {
        engine::DataAsset& asset = db.Load(path);
        engine::InstantiateAsset(asset, engine::SubAssetCopy::Copy);
        db.ToJson(asset);
    });
}

void LoadScene(const std::string& path, const std::string& display, engine::Host& host) {
    // A scene to read into, loaded the ordinary way.
    engine::SceneManager::SetBuildList({std::string(kEmptyScene)});
    engine::SceneManager::LoadScene(kEmptyScene);
    host.RunFrame();
    const engine::Scene scene = engine::SceneManager::GetActiveScene();
    bool loaded = false;
    LoadsOrNamesTheFile(display, [&] {
        // As the scene manager loads a file, without its catch-all: every escape is visible here.
        const engine::Json file = engine::ReadContentFile(path);
        engine::ObjectTreeReader::PreloadTemplates(file);
        engine::CreationBatch batch;
        {
            engine::ObjectTreeReader reader(path);
            reader.ReadScene(file, scene);
        }
        batch.Commit();
        loaded = true;
    });
    if (loaded) {
        host.RunFrame();
    }
}

void LoadTemplate(const std::string& path, const std::string& display, engine::Host& host) {
    const engine::Template* loaded = nullptr;
    LoadsOrNamesTheFile(display, [&] { loaded = &engine::Templates::Load(path); });
    if (loaded != nullptr) {
        engine::Instantiate(*loaded);
        host.RunFrame();
    }
}

void CopyFixtures(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

} // namespace

ContentTarget::ContentTarget() {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path(tmp ? tmp : "/tmp");
    root_ = base / ("qv-fuzz-content-" + std::to_string(::getpid())) / "content";
    fs::remove_all(root_.parent_path());
    const fs::path fixtures = fs::path(QV_SOURCE_DIR) / "tests/fixtures";
    // Files that inputs may refer to: the asset fixtures' data and settings, the scene fixtures'
    // templates and scenes.
    CopyFixtures(fixtures / "assets/content/data", root_ / "data");
    CopyFixtures(fixtures / "assets/content/settings", root_ / "settings");
    CopyFixtures(fixtures / "scenes/templates", root_ / "templates");
    for (const auto& entry : fs::directory_iterator(fixtures / "scenes")) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), root_ / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    fs::create_directories(root_ / "fuzz");
    WriteText(root_ / kEmptyScene, R"({"objects": []})");
}

ContentTarget::~ContentTarget() {
    std::error_code ignored;
    fs::remove_all(root_.parent_path(), ignored);
}

void ContentTarget::Run(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const Kind kind = KindOf(text);
    const std::string path = PathOf(kind);
    WriteText(root_ / path, text);

    engine::LogCapture log;
    engine::Host host;
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    db.SetRoot(root_);
    const std::string display = db.DisplayPath(path);
    switch (kind) {
    case Kind::Asset:
        LoadAsset(path, display);
        break;
    case Kind::Scene:
        LoadScene(path, display, host);
        break;
    case Kind::Template:
        LoadTemplate(path, display, host);
        break;
    }
    host.Shutdown();
}

} // namespace fuzz
