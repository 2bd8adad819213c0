// The asset database: file loading in three steps, the cache, GUID lookup, preloading and writing back.
#include "engine/assets/AssetDatabase.h"

#include "engine/app/Log.h"
#include "engine/app/PhaseTimes.h"
#include "engine/assets/ContentJson.h"
#include "engine/core/Serialization.h"
#include "engine/time/Host.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

// Turns asset files below a content folder into live DataAsset objects and caches them by
// normalised path. LoadEntry registers an entry before ReadFile fills it, so files may refer to
// each other in circles. ReadFile creates the objects, reads their fields through a resolver that
// can load further files, then runs the hooks. session_ lists what an outermost load has started,
// so a failure can take it all out again. GUID lookups use a map that loads fill and a folder scan
// completes on demand. Writing produces the reference forms that the resolvers read.
constexpr std::string_view kAssetSuffix = ".asset.json";

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A GUID to suggest when a file has none (files are written by hand; the message gives one to paste).
std::string SuggestGuid() {
    std::random_device device;
    std::mt19937_64 generator{device()};
    std::uniform_int_distribution<int> digit(0, 15);
    std::string guid(36, '-');
    for (std::size_t i = 0; i < guid.size(); ++i) {
        if (i != 8 && i != 13 && i != 18 && i != 23) {
            guid[i] = "0123456789abcdef"[digit(generator)];
        }
    }
    // These two places get the fixed marks of a random (version 4) GUID: a 4, and one of 8, 9, a
    // or b, picked by the low two bits of a digit.
    guid[14] = '4';
    guid[19] = "89ab"[digit(generator) & 3];
    return guid;
}

// found tells a file that could not be opened from an empty one, since both return an empty
// string. Binary mode keeps the bytes as they are on disk.
std::string ReadWholeFile(const std::filesystem::path& file, bool& found) {
    std::ifstream in(file, std::ios::binary);
    found = static_cast<bool>(in);
    if (!found) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DefaultAssetName(const std::string& path) {
    // "data/Sword.asset.json" gives "Sword". A name without the asset suffix is cut at its first
    // dot, so "data/a.b.json" gives "a".
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (EndsWith(name, kAssetSuffix)) {
        name.resize(name.size() - kAssetSuffix.size());
    } else if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

// Runs a hook; an error that does not already name a content file (one the hook loaded) gets the file and
// object in front.
template <class F> void RunHook(const ContentContext& ctx, const char* hook, F&& f) {
    try {
        f();
    } catch (const ContentError& error) {
        // File() is a display path such as "content/data/A.asset.json", so root is "content/". A
        // message that starts with it already names a file and passes through unchanged; adding
        // this file in front would blame the wrong one.
        const std::string_view root = std::string_view(ctx.File()).substr(0, ctx.File().find('/') + 1);
        if (std::string_view(error.what()).starts_with(root)) {
            throw;
        }
        ctx.Fail(std::string(hook) + " failed: " + error.what());
    } catch (const std::exception& error) {
        ctx.Fail(std::string(hook) + " failed: " + error.what());
    }
}

std::optional<std::filesystem::path> defaultRootOverride;

struct ReferenceKindEntry {
    std::string suffix;
    AssetDatabase::ReferenceKindResolve resolve;
    AssetDatabase::ReferenceKindWrite write;
};

// One list for the whole process, shared by all databases, and built on first use so that
// registrations may run during static initialisation.
std::vector<ReferenceKindEntry>& ReferenceKinds() {
    static std::vector<ReferenceKindEntry> kinds;
    return kinds;
}

// The first match in order of registration wins, which matters when one suffix is the end of
// another.
const ReferenceKindEntry* FindReferenceKind(std::string_view path) {
    for (const ReferenceKindEntry& kind : ReferenceKinds()) {
        if (EndsWith(path, kind.suffix)) {
            return &kind;
        }
    }
    return nullptr;
}

std::optional<std::filesystem::path> FindContentUpward(std::filesystem::path from) {
    std::error_code ec;
    // From /a/b the folders tried are /a/b/content, /a/content and /content. The root is its own
    // parent, which ends the loop; a relative path ends it by becoming empty.
    while (!from.empty()) {
        if (std::filesystem::is_directory(from / "content", ec)) {
            return from / "content";
        }
        if (from == from.parent_path()) {
            break;
        }
        from = from.parent_path();
    }
    return std::nullopt;
}

} // namespace

// One cached file. asset is null until the main object has been created, and loaded stays false
// until the OnAfterLoad hooks are done. Entries live on the heap, so references to them survive
// changes to the map during nested loads.
struct AssetDatabase::Entry {
    std::string path;
    std::unique_ptr<DataAsset> asset;
    bool loaded = false;
};

// References read from an asset file: an empty path is this file.
class AssetDatabase::FileResolver final : public ReferenceResolver {
public:
    FileResolver(AssetDatabase& db, Entry& entry) : db_(db), entry_(entry) {}
    Object* ResolveAsset(const std::string& path, const std::string& subAsset, ReadContext& ctx) override {
        // A file that names itself by its full path is treated like an empty path and answered
        // from the entry. Its objects exist by the time fields are read, even those whose own
        // fields are still unread.
        if (!path.empty() && NormalizeOrFail(path, ctx) != entry_.path) {
            return db_.ResolveReference(path, subAsset, ctx);
        }
        if (subAsset.empty()) {
            return entry_.asset.get();
        }
        DataAsset* sub = entry_.asset->FindSubAsset(subAsset);
        if (sub == nullptr) {
            ctx.Fail("dangling reference: this file has no sub-asset '" + subAsset + "'");
        }
        return sub;
    }

    static std::string NormalizeOrFail(const std::string& path, ReadContext& ctx) {
        // NormalizePath knows nothing of the file being read; failing through the context adds the
        // place of the reference to the message.
        try {
            return NormalizePath(path);
        } catch (const ContentError& error) {
            ctx.Fail(error.what());
        }
    }

private:
    AssetDatabase& db_;
    Entry& entry_;
};

// References from files that are not asset files (scenes, templates, the preload list).
class AssetDatabase::RootResolver final : public ReferenceResolver {
public:
    explicit RootResolver(AssetDatabase& db) : db_(db) {}
    Object* ResolveAsset(const std::string& path, const std::string& subAsset, ReadContext& ctx) override {
        // There is no own file to fall back on here, so an empty path ends as an error in
        // ResolveReference.
        return db_.ResolveReference(path, subAsset, ctx);
    }

private:
    AssetDatabase& db_;
};

// References written into an asset file: the asset itself and its sub-assets by their short forms.
class AssetDatabase::Writer_ final : public ReferenceWriter {
public:
    Writer_(const AssetDatabase& db, const DataAsset* self) : db_(db), self_(self) {}
    Json WriteReference(const Object& target, WriteContext& ctx) override {
        // self_ is null for the database's shared writer, which then uses the full forms alone.
        if (self_ != nullptr) {
            if (&target == self_) {
                Json ref = Json::object();
                // The full path is written for the asset itself, and FileResolver maps it back to
                // the same object when the file is read.
                ref["asset"] = self_->AssetPath();
                return ref;
            }
            for (DataAsset* sub : self_->SubAssets()) {
                if (&target == sub) {
                    Json ref = Json::object();
                    // A sub-asset of the same file needs just its name; on reading, the empty path
                    // means this file.
                    ref["sub"] = sub->Name();
                    return ref;
                }
            }
        }
        return db_.WriteReference(target, ctx);
    }

private:
    const AssetDatabase& db_;
    const DataAsset* self_;
};

AssetDatabase::AssetDatabase() : AssetDatabase(DefaultContentRoot()) {}

// The resolver and the writer keep a reference to this database, so they are bound to its address
// and must not outlive it.
AssetDatabase::AssetDatabase(std::filesystem::path contentRoot)
    : root_(std::move(contentRoot)), resolver_(std::make_unique<RootResolver>(*this)),
      writer_(std::make_unique<Writer_>(*this, nullptr)) {}

AssetDatabase::~AssetDatabase() {
    try {
        UnloadAll();
    } catch (const std::exception& error) {
        // A failing OnDisable must not end the program from a destructor; the log has it.
        Log::Exception(error);
    }
}

namespace {
std::unique_ptr<AssetDatabase>& GlobalDatabase() {
    static std::unique_ptr<AssetDatabase> global;
    return global;
}
} // namespace

// With a Host running this is the Host's own database, otherwise a global one made on first use.
// The two have separate caches, so an asset pointer from one is unknown to the other.
AssetDatabase& AssetDatabase::Current() {
    if (Host* host = Host::TryCurrent()) {
        return host->Service<AssetDatabase>();
    }
    auto& global = GlobalDatabase();
    if (!global) {
        global = std::make_unique<AssetDatabase>();
    }
    return *global;
}

void AssetDatabase::ResetGlobal() {
    // The global object is kept and only emptied, so references to it stay valid while the asset
    // pointers it gave out do not. Nothing happens if it was never made.
    if (auto& global = GlobalDatabase()) {
        global->SetRoot(DefaultContentRoot());
    }
}

// Tries the override, then the folders upward from the working directory, then those upward from
// the executable. If none has a content folder, the relative path "content" is returned without
// checking that it exists.
std::filesystem::path AssetDatabase::DefaultContentRoot() {
    if (defaultRootOverride) {
        return *defaultRootOverride;
    }
    std::error_code ec;
    if (auto found = FindContentUpward(std::filesystem::current_path(ec))) {
        return *found;
    }
    // This link is how Linux names the running program. Where it cannot be read, ec is set and the
    // step is skipped.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (auto found = FindContentUpward(exe.parent_path())) {
            return *found;
        }
    }
    return std::filesystem::path("content");
}

// Takes effect for databases built with the default root, and at ResetGlobal, after this call;
// existing ones keep their root.
void AssetDatabase::SetDefaultContentRoot(std::filesystem::path root) {
    defaultRootOverride = std::move(root);
}

void AssetDatabase::SetRoot(std::filesystem::path root) {
    // Cached paths are relative to the root, so the old assets must go before it changes. Pointers
    // to them are invalid afterwards.
    UnloadAll();
    root_ = std::move(root);
}

// Gives each file one spelling, which serves as its cache key: "data//./Sword.asset.json" and
// "data\Sword.asset.json" both become "data/Sword.asset.json". Without that, one file could be
// loaded twice as two objects.
std::string AssetDatabase::NormalizePath(std::string_view contentPath) {
    std::string path(contentPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.front() == '/') {
        throw ContentError("content path '" + std::string(contentPath) +
                           "' must be relative to the content folder");
    }
    std::string out;
    std::size_t start = 0;
    // With <= the loop also visits the piece after a trailing slash and the single piece of an
    // empty path; both are empty and add nothing.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view segment = std::string_view(path).substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
        if (segment == "..") {
            throw ContentError("content path '" + std::string(contentPath) +
                               "' must not leave the content folder");
        }
        if (!segment.empty() && segment != ".") {
            if (!out.empty()) {
                out += '/';
            }
            out += segment;
        }
        start = end + 1;
    }
    return out;
}

std::string AssetDatabase::DisplayPath(std::string_view contentPath) const {
    std::filesystem::path folder = root_.filename();
    // A root with a trailing slash has an empty filename, so the name is taken from its parent
    // path: "x/content/" still shows as "content".
    if (folder.empty()) {
        folder = root_.parent_path().filename();
    }
    return folder.generic_string() + "/" + std::string(contentPath);
}

DataAsset& AssetDatabase::Load(std::string_view contentPath) {
    const std::string path = NormalizePath(contentPath);
    return *LoadEntry(path).asset;
}

DataAsset& AssetDatabase::LoadSubAsset(std::string_view contentPath, std::string_view name) {
    DataAsset& main = Load(contentPath);
    DataAsset* sub = main.FindSubAsset(name);
    if (sub == nullptr) {
        throw ContentError(DisplayPath(NormalizePath(contentPath)) + ": no sub-asset '" + std::string(name) +
                           "'");
    }
    return *sub;
}

// Looks in the cache and never reads the disk. A malformed path and an asset still being loaded
// both give null.
DataAsset* AssetDatabase::Find(std::string_view contentPath) const {
    std::string path;
    try {
        path = NormalizePath(contentPath);
    } catch (const ContentError&) {
        return nullptr;
    }
    auto it = entries_.find(path);
    return it == entries_.end() || !it->second->loaded ? nullptr : it->second->asset.get();
}

AssetDatabase::Entry& AssetDatabase::LoadEntry(const std::string& path) {
    // This also returns an entry whose load is still under way, which is what ends a cycle: if A
    // refers to B and B to A, B receives a pointer to A while A's fields are still incomplete.
    if (auto it = entries_.find(path); it != entries_.end()) {
        return *it->second;
    }
    // The first load on the stack owns the session list; loads started by its references append to
    // the same list.
    const bool outermost = session_ == nullptr;
    const PhaseTimes::Scope timed(PhaseTimes::kContentLoading);
    std::vector<std::string> session;
    if (outermost) {
        session_ = &session;
    }
    auto owned = std::make_unique<Entry>();
    owned->path = path;
    // Taken before the move below. The entry stays at its heap address when the map takes
    // ownership, so the reference remains valid.
    Entry& entry = *owned;
    try {
        // Registered before the file is read, so that a reference back to this path finds the
        // entry instead of loading it again without end.
        entries_.emplace(path, std::move(owned));
        session_->push_back(path);
        ReadFile(entry);
    } catch (...) {
        // A nested load only passes the error on. The outermost one removes the session's files,
        // the last started first, including those that had loaded successfully.
        if (outermost) {
            // Nothing of a failed load stays: what it loaded may point into the file that failed.
            for (auto it = session.rbegin(); it != session.rend(); ++it) {
                Forget(*it);
            }
            session_ = nullptr;
        }
        throw;
    }
    if (outermost) {
        session_ = nullptr;
    }
    return entry;
}

// Fills an entry in three steps: create all objects of the file, read their fields, run the hooks.
// A reference may therefore point at a sub-asset further down the file. An error leaves the entry
// partly filled, and LoadEntry cleans up.
void AssetDatabase::ReadFile(Entry& entry) {
    const std::string display = DisplayPath(entry.path);
    bool found = false;
    const std::string text = ReadWholeFile(root_ / entry.path, found);
    if (!found) {
        throw ContentError(display + ": file not found (content folder " + root_.generic_string() + ")");
    }
    const Json json = ParseContentJson(text, display);

    FileResolver resolver(*this, entry);
    ReadContext ctx(display, &resolver);
    if (!json.is_object()) {
        ctx.Fail("an asset file holds one JSON object, got " + JsonKindName(json));
    }
    for (const auto& [key, value] : json.items()) {
        // Keys starting with '$' are reserved for the file format, so a misspelt one is caught
        // here. Other keys are left to the field reader.
        if (!key.empty() && key.front() == '$' && key != "$type" && key != "$guid" && key != "$name" &&
            key != "$subAssets") {
            ctx.Fail("unknown key \"" + key + "\" ($type, $guid, $name, $subAssets)");
        }
    }

    // Step 1: the objects.
    auto makeAsset = [&](const Json& object, bool main) -> std::unique_ptr<DataAsset> {
        auto typeKey = object.find("$type");
        if (typeKey == object.end()) {
            ctx.Fail("missing \"$type\" (the full name of a data asset type)");
        }
        const TypeInfo& type = ResolveTypeName(*typeKey, ctx);
        if (!type.IsAssignableTo<DataAsset>()) {
            ctx.Fail("type '" + type.Name() + "' is not a data asset");
        }
        if (type.IsAbstract()) {
            ctx.Fail("type '" + type.Name() + "' is abstract and cannot be created");
        }
        std::unique_ptr<DataAsset> asset = type.CreateAs<DataAsset>();
        auto guidKey = object.find("$guid");
        if (guidKey != object.end()) {
            if (!guidKey->is_string() || !IsValidGuid(guidKey->get_ref<const std::string&>())) {
                ctx.Fail("\"$guid\" must be 36 lowercase characters (8-4-4-4-12 hexadecimal digits), got " +
                         guidKey->dump());
            }
            asset->SetGuid(guidKey->get<std::string>());
        } else if (main) {
            // The main object must have a GUID, because it identifies the file; a sub-asset may go
            // without.
            ctx.Fail("missing \"$guid\" (for a new file, for example \"" + SuggestGuid() + "\")");
        }
        return asset;
    };

    std::unique_ptr<DataAsset> main = makeAsset(json, true);
    std::string mainName = DefaultAssetName(entry.path);
    if (auto nameKey = json.find("$name"); nameKey != json.end()) {
        if (!nameKey->is_string() || nameKey->get_ref<const std::string&>().empty()) {
            ctx.Fail("\"$name\" must be a non-empty string, got " + nameKey->dump());
        }
        mainName = nameKey->get<std::string>();
    }
    main->SetName(mainName);
    // Checked before the object is stored in the entry. This file's own path is excluded, because
    // an earlier folder scan may already have mapped the GUID to it.
    if (const std::string other = OtherFileWithGuid(main->Guid(), entry.path); !other.empty()) {
        ContentContext::ObjectScope scope(ctx, mainName);
        ContentContext::FieldScope guidScope(ctx, "$guid");
        ctx.Fail("GUID " + main->Guid() + " is already used by " + DisplayPath(other));
    }
    main->path_ = entry.path;
    // From here on a reference to this file can be answered, so this must come before any field is
    // read.
    entry.asset = std::move(main);
    DataAsset& asset = *entry.asset;

    ContentContext::ObjectScope mainScope(ctx, asset.Name());
    const Json* subs = nullptr;
    if (auto subKey = json.find("$subAssets"); subKey != json.end()) {
        ContentContext::FieldScope scope(ctx, "$subAssets");
        if (!subKey->is_array()) {
            ctx.Fail("expected a list of sub-asset objects, got " + JsonKindName(*subKey));
        }
        subs = &*subKey;
        for (std::size_t i = 0; i < subs->size(); ++i) {
            ContentContext::FieldScope item(ctx, i);
            const Json& sub = (*subs)[i];
            if (!sub.is_object()) {
                ctx.Fail("expected a sub-asset object, got " + JsonKindName(sub));
            }
            auto nameKey = sub.find("$name");
            if (nameKey == sub.end() || !nameKey->is_string() ||
                nameKey->get_ref<const std::string&>().empty()) {
                ctx.Fail("a sub-asset needs a \"$name\" (a non-empty string)");
            }
            const std::string& name = nameKey->get_ref<const std::string&>();
            // References find a sub-asset by its name, so a repeated name in one file would be
            // ambiguous.
            if (asset.FindSubAsset(name) != nullptr) {
                ctx.Fail("two sub-assets are named '" + name + "'");
            }
            for (const auto& [key, value] : sub.items()) {
                if (!key.empty() && key.front() == '$' && key != "$type" && key != "$guid" &&
                    key != "$name") {
                    ctx.Fail("unknown key \"" + key + "\" in a sub-asset ($type, $guid, $name)");
                }
            }
            std::unique_ptr<DataAsset> made = makeAsset(sub, false);
            if (!made->Guid().empty()) {
                // Within a file every object is one identity; a copied sub-asset keeps its GUID otherwise.
                const DataAsset* same = made->Guid() == asset.Guid() ? &asset : nullptr;
                for (const DataAsset* other : asset.SubAssets()) {
                    // The check covers the main object and the sub-assets added so far; the new
                    // one is not in the list yet and cannot match itself.
                    same = other->Guid() == made->Guid() ? other : same;
                }
                if (same != nullptr) {
                    ContentContext::FieldScope guidScope(ctx, "$guid");
                    ctx.Fail("GUID " + made->Guid() + " is already used by '" + same->Name() +
                             "' in this file");
                }
            }
            made->SetName(name);
            asset.AddSubAsset(std::move(made));
        }
    }

    // Step 2: the fields; references may load other files now.
    auto readFields = [&](DataAsset& target, const Json& object) {
        // The fields are read by the object's dynamic type, with self as the address that type's
        // fields are relative to.
        auto [type, self] = DynamicInstance(&target);
        ReadFields(*type, self, object, ctx);
    };
    readFields(asset, json);
    if (subs != nullptr) {
        const std::vector<DataAsset*> subAssets = asset.SubAssets();
        // Objects and JSON are paired by position. This relies on sub-assets being listed in the
        // order step 1 added them, which is the order in the file.
        for (std::size_t i = 0; i < subAssets.size(); ++i) {
            ContentContext::ObjectScope subScope(ctx, subAssets[i]->Name());
            readFields(*subAssets[i], (*subs)[i]);
        }
    }

    // Step 3: the hooks.
    RunHook(ctx, "after-deserialise", [&] { ctx.RunAfterLoad(); });
    // Sub-assets run their hook before the main asset, so the main hook finds them already
    // processed.
    for (DataAsset* sub : asset.SubAssets()) {
        ContentContext::ObjectScope subScope(ctx, sub->Name());
        RunHook(ctx, "OnAfterLoad", [&] { RunAfterLoadHook(*sub); });
    }
    RunHook(ctx, "OnAfterLoad", [&] { RunAfterLoadHook(asset); });
    // From here Find returns the asset, so its OnEnable can look itself up. Files loaded through
    // its fields finished earlier and thus stand before it in loadOrder_. If OnEnable fails,
    // Forget takes these records out again.
    entry.loaded = true;
    loadOrder_.push_back(entry.path);
    guidToPath_[asset.Guid()] = entry.path;
    for (DataAsset* sub : asset.SubAssets()) {
        ContentContext::ObjectScope subScope(ctx, sub->Name());
        RunHook(ctx, "OnEnable", [&] { EnableAsset(*sub); });
    }
    RunHook(ctx, "OnEnable", [&] { EnableAsset(asset); });
}

void AssetDatabase::Forget(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        return;
    }
    // The asset is null when the load failed before its object was stored. Otherwise it is
    // disabled first, since erasing the entry below frees it.
    if (DataAsset* asset = it->second->asset.get()) {
        for (DataAsset* sub : asset->SubAssets()) {
            DisableAsset(*sub);
        }
        DisableAsset(*asset);
        // Removed only if it still points at this file; the GUID may be mapped to another path.
        if (auto g = guidToPath_.find(asset->Guid()); g != guidToPath_.end() && g->second == path) {
            guidToPath_.erase(g);
        }
    }
    loadOrder_.erase(std::remove(loadOrder_.begin(), loadOrder_.end(), path), loadOrder_.end());
    entries_.erase(it);
    // The GUID just removed may belong to a file that is still on disk, so the next lookup that
    // misses has to scan the folder again.
    guidsIndexed_ = false;
}

void AssetDatabase::UnloadAll() {
    // Disable everything before freeing anything: an OnDisable may still read other assets.
    for (auto it = loadOrder_.rbegin(); it != loadOrder_.rend(); ++it) {
        if (DataAsset* asset = entries_.at(*it)->asset.get()) {
            for (DataAsset* sub : asset->SubAssets()) {
                DisableAsset(*sub);
            }
            DisableAsset(*asset);
        }
    }
    // Frees the assets; pointers handed out earlier are invalid from here on.
    entries_.clear();
    loadOrder_.clear();
    guidToPath_.clear();
    guidFiles_.clear();
    guidsIndexed_ = false;
}

// Lists main assets in the order their loads finished; sub-assets are reached through them.
std::vector<DataAsset*> AssetDatabase::Loaded() const {
    std::vector<DataAsset*> out;
    out.reserve(loadOrder_.size());
    for (const std::string& path : loadOrder_) {
        out.push_back(entries_.at(path)->asset.get());
    }
    return out;
}

std::vector<std::string> AssetDatabase::AssetFilesUnder(std::string_view folder) const {
    const std::string normalized = NormalizePath(folder);
    const std::filesystem::path base = normalized.empty() ? root_ : root_ / normalized;
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) {
        throw ContentError(DisplayPath(normalized) + ": no such content folder");
    }
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && EndsWith(it->path().filename().string(), kAssetSuffix)) {
            // Paths are made relative to the root, not to the searched folder, so they can be
            // passed straight to Load.
            files.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
        }
    }
    // Directory iteration has no fixed order; sorting gives the same load order on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<DataAsset*> AssetDatabase::LoadAll(std::string_view folder) {
    std::vector<DataAsset*> out;
    for (const std::string& path : AssetFilesUnder(folder)) {
        // The first file that fails throws out of the whole call; files loaded before it stay in
        // the cache.
        out.push_back(&Load(path));
    }
    return out;
}

// Another file with the GUID: a loaded one, or, while the content folder is indexed, any file that has it.
std::string AssetDatabase::OtherFileWithGuid(const std::string& guid, const std::string& path) const {
    // The map may also hold paths that a scan found but nobody loaded. Such a mapping counts here
    // only if its file has an entry; the scan's own list below covers the rest while it is
    // current.
    if (auto it = guidToPath_.find(guid);
        it != guidToPath_.end() && it->second != path && entries_.count(it->second) != 0) {
        return it->second;
    }
    if (guidsIndexed_) {
        if (auto files = guidFiles_.find(guid); files != guidFiles_.end()) {
            for (const std::string& file : files->second) {
                if (file != path) {
                    return file;
                }
            }
        }
    }
    return {};
}

// Reads each asset file below the root but creates no objects. Only the "$guid" of the main object
// is noted, so the GUID of a sub-asset is not found this way.
void AssetDatabase::IndexGuids() {
    guidFiles_.clear();
    for (const std::string& path : AssetFilesUnder({})) {
        bool found = false;
        const std::string text = ReadWholeFile(root_ / path, found);
        // A damaged file is reported when something loads it, not while looking for another GUID.
        const Json json = Json::parse(text, nullptr, false, true);
        // The parse above is told not to throw and to accept comments. Broken text gives a
        // discarded value, which is not an object and is skipped.
        if (json.is_object()) {
            if (auto guid = json.find("$guid"); guid != json.end() && guid->is_string()) {
                // emplace keeps an existing mapping, so a loaded file is not displaced by another
                // with the same GUID. The list on the next line collects all of them and so
                // exposes duplicates.
                guidToPath_.emplace(guid->get<std::string>(), path);
                guidFiles_[guid->get<std::string>()].push_back(path);
            }
        }
    }
    guidsIndexed_ = true;
}

DataAsset* AssetDatabase::FindByGuid(std::string_view guid) {
    const std::string key(guid);
    // The first pass uses what is already known; a miss scans the folder once and the second pass
    // looks again. If the scan was already current, a miss is final and costs no further reading
    // until something clears guidsIndexed_.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto it = guidToPath_.find(key); it != guidToPath_.end()) {
            // An ambiguous GUID is an error, because which file it meant would depend on what was
            // loaded first.
            if (const std::string other = OtherFileWithGuid(key, it->second); !other.empty()) {
                throw ContentError(DisplayPath(it->second) + ": field '$guid': GUID " + key +
                                   " is also the GUID of " + DisplayPath(other) +
                                   " (every asset file needs its own)");
            }
            return &Load(it->second);
        }
        if (guidsIndexed_) {
            break;
        }
        IndexGuids();
    }
    return nullptr;
}

std::vector<DataAsset*> AssetDatabase::LoadPreloaded() {
    const std::string display = DisplayPath("preload.json");
    bool found = false;
    const std::string text = ReadWholeFile(root_ / "preload.json", found);
    // The list is optional: without the file nothing is preloaded, and that is no error.
    if (!found) {
        return {};
    }
    const Json json = ParseContentJson(text, display);
    ReadContext ctx(display, resolver_.get());
    if (!json.is_object()) {
        ctx.Fail("expected {\"assets\": [paths], \"folders\": [folders]}, got " + JsonKindName(json));
    }
    std::vector<DataAsset*> out;
    auto add = [&](DataAsset* asset) {
        // An asset named both directly and through a folder appears once, at its first position.
        // Assets come before folders, whatever the order of the keys in the file.
        if (std::find(out.begin(), out.end(), asset) == out.end()) {
            out.push_back(asset);
        }
    };
    auto list = [&](const char* key) -> std::vector<std::string> {
        std::vector<std::string> items;
        auto it = json.find(key);
        if (it == json.end()) {
            return items;
        }
        ContentContext::FieldScope scope(ctx, key);
        FieldAdapter<std::vector<std::string>>::Read(items, *it, ctx);
        return items;
    };
    for (const auto& [key, value] : json.items()) {
        if (key != "assets" && key != "folders") {
            ContentContext::FieldScope scope(ctx, key);
            ctx.Fail("unknown key (assets, folders)");
        }
    }
    const std::vector<std::string> assets = list("assets");
    for (std::size_t i = 0; i < assets.size(); ++i) {
        ContentContext::FieldScope scope(ctx, "assets");
        ContentContext::FieldScope item(ctx, i);
        // Registered reference kinds are resolved here too and may give an object that is no data
        // asset; the cast turns that into an error.
        auto* asset = dynamic_cast<DataAsset*>(ResolveReference(assets[i], "", ctx));
        if (asset == nullptr) {
            ctx.Fail("not an asset file (*.asset.json)");
        }
        add(asset);
    }
    const std::vector<std::string> folders = list("folders");
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::vector<std::string> files;
        {
            ContentContext::FieldScope scope(ctx, "folders");
            ContentContext::FieldScope item(ctx, i);
            // The scopes cover just the listing of the folder, so a bad folder is reported at its
            // place in preload.json. The files are loaded after the scopes have ended.
            try {
                files = AssetFilesUnder(folders[i]);
            } catch (const ContentError& error) {
                ctx.Fail(error.what());
            }
        }
        for (const std::string& file : files) {
            add(&Load(file));
        }
    }
    return out;
}

Object* AssetDatabase::ResolveReference(const std::string& contentPath, const std::string& subAsset,
                                        ReadContext& ctx) {
    if (contentPath.empty()) {
        ctx.Fail("a reference needs an asset path here ({\"asset\": \"data/Name.asset.json\"})");
    }
    const std::string path = FileResolver::NormalizeOrFail(contentPath, ctx);
    // Registered suffixes are tried first, so their paths never reach the asset loader.
    if (const ReferenceKindEntry* kind = FindReferenceKind(path)) {
        return kind->resolve(path, subAsset, ctx);
    }
    // The check reports a missing file at the place that refers to it, rather than as a failed
    // load of the target. A path already in the cache needs no look at the disk.
    if (entries_.find(path) == entries_.end()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(root_ / path, ec)) {
            ctx.Fail("dangling reference: no asset file '" + path + "' (looked in " + DisplayPath("") + ")");
        }
    }
    DataAsset& asset = *LoadEntry(path).asset;
    if (subAsset.empty()) {
        return &asset;
    }
    DataAsset* sub = asset.FindSubAsset(subAsset);
    if (sub == nullptr) {
        ctx.Fail("dangling reference: '" + path + "' has no sub-asset '" + subAsset + "'");
    }
    return sub;
}

Json AssetDatabase::WriteReference(const Object& target, WriteContext& ctx) const {
    if (const auto* asset = dynamic_cast<const DataAsset*>(&target)) {
        // The path belongs to the file's main asset, so a sub-asset is written as that path plus
        // its own name.
        const DataAsset* main = asset->IsSubAsset() ? asset->MainAsset() : asset;
        if (!main->AssetPath().empty()) {
            auto it = entries_.find(main->AssetPath());
            // A matching path is not enough: an object from another database can carry the same
            // one. Only the very object in this cache may be written by its path.
            if (it != entries_.end() && it->second->asset.get() == main) {
                Json ref = Json::object();
                ref["asset"] = main->AssetPath();
                if (asset->IsSubAsset()) {
                    ref["sub"] = asset->Name();
                }
                return ref;
            }
        }
    }
    for (const ReferenceKindEntry& kind : ReferenceKinds()) {
        if (kind.write) {
            // A null result means that the kind does not know the object, and the next one is
            // asked. A kind registered without a write function can only be read.
            if (Json ref = kind.write(target); !ref.is_null()) {
                return ref;
            }
        }
    }
    ctx.Fail("cannot write a reference to '" + target.Name() + "' (" + target.TypeName() +
             "): it is not an asset of the database");
}

void AssetDatabase::AddReferenceKind(std::string suffix, ReferenceKindResolve resolve,
                                     ReferenceKindWrite write) {
    std::vector<ReferenceKindEntry>& kinds = ReferenceKinds();
    auto same = std::find_if(kinds.begin(), kinds.end(),
                             [&](const ReferenceKindEntry& kind) { return kind.suffix == suffix; });
    // Built after the search, because the search compares against suffix and the move empties it.
    ReferenceKindEntry entry{std::move(suffix), std::move(resolve), std::move(write)};
    if (same != kinds.end()) {
        *same = std::move(entry);
    } else {
        kinds.push_back(std::move(entry));
    }
}

ReferenceResolver& AssetDatabase::Resolver() {
    return *resolver_;
}

ReferenceWriter& AssetDatabase::Writer() {
    return *writer_;
}

Json AssetDatabase::ToJson(const DataAsset& asset) {
    // A writer made for this one asset, so that references within the file take their short forms,
    // even for an asset that is not in the cache.
    Writer_ writer(*this, &asset);
    WriteContext ctx(asset.AssetPath().empty() ? std::string("<run-time asset>")
                                               : DisplayPath(asset.AssetPath()),
                     &writer);
    auto write = [&](const DataAsset& object, bool main) {
        auto [type, self] = DynamicInstance(&object);
        if (type == nullptr) {
            ctx.Fail("type '" + object.TypeName() + "' is not declared");
        }
        Json out = Json::object();
        out["$type"] = type->Name();
        // A sub-asset without a GUID gets no key, which matches the reader, where it is optional.
        if (main || !object.Guid().empty()) {
            out["$guid"] = object.Guid();
        }
        out["$name"] = object.Name();
        Json fields = WriteFields(*type, self, ctx);
        for (auto& [key, value] : fields.items()) {
            out[key] = std::move(value);
        }
        return out;
    };
    ContentContext::ObjectScope scope(ctx, asset.Name());
    Json out = write(asset, true);
    const std::vector<DataAsset*> subs = asset.SubAssets();
    // A file without sub-assets has no "$subAssets" key. Otherwise the list follows the order of
    // SubAssets, which the reader restores by position.
    if (!subs.empty()) {
        Json list = Json::array();
        for (DataAsset* sub : subs) {
            ContentContext::ObjectScope subScope(ctx, sub->Name());
            list.push_back(write(*sub, false));
        }
        out["$subAssets"] = std::move(list);
    }
    return out;
}

void AssetDatabase::WriteFile(const DataAsset& asset, std::string_view contentPath) {
    const std::string path = NormalizePath(contentPath);
    // The JSON is built before the file is opened. Opening truncates it, so a reference that
    // cannot be written would otherwise leave an existing file empty.
    const Json json = ToJson(asset);
    const std::filesystem::path file = root_ / path;
    std::error_code ec;
    // The error code is not examined here; if the folder could not be made, opening the file fails
    // and is reported below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw ContentError(DisplayPath(path) + ": cannot write the file");
    }
    out << json.dump(4) << '\n';
    // The file may have brought a new GUID or changed one, so the next scan has to read the folder
    // again. An asset already cached under this path is not replaced.
    guidsIndexed_ = false;
}

} // namespace engine
