// Template assets: loading, the per-engine library of loaded templates, and lookups.
#include "engine/scene/Template.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/scene/ObjectTreeReader.h"
#include "engine/time/Host.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace engine {

namespace {

// Keeps one set of templates per Host, keyed by normalized content path, and turns template files
// into inactive object trees on demand. Load returns the entry that Find still considers usable;
// otherwise it reads the file, builds the tree and stores it. Asset references meet this library
// through two functions registered during static initialization: one resolves a path and local id
// by calling Load, the other works backwards from an object to its template and id. Load, Find and
// LoadedPaths need a current Host and throw without one, while FindByRoot and IsTemplateObject
// just answer null or false.
constexpr std::string_view kTemplateSuffix = ".template.json";

// The templates of one Host.
struct TemplateLibrary {
    std::map<std::string, std::unique_ptr<Template>, std::less<>> byPath;
    std::vector<std::string> order;
    // Acts as a stack: a path stays here while its file is being built, which is how Load detects
    // a template that reaches itself.
    std::vector<std::string> loading; // paths being read, innermost last
};

TemplateLibrary& Library() {
    Host* host = Host::TryCurrent();
    if (host == nullptr) {
        throw InvalidOperationException("Templates need a running engine: create an engine::Host first.");
    }
    return host->Service<TemplateLibrary>();
}

// Asset files hold templates the way scenes do: "templates/Wheel.template.json" is the root object,
// with "#wheel" (or "sub") the object or component of that local id.
Object* ResolveTemplateReference(const std::string& path, const std::string& subAsset, ReadContext& ctx) {
    Template* target = nullptr;
    try {
        target = &Templates::Load(path);
    } catch (const std::exception& error) {
        // The code below relies on Fail not returning, since target is still null here.
        ctx.Fail(std::string("cannot load the template: ") + error.what());
    }
    if (subAsset.empty()) {
        return target->Root();
    }
    Object* local = target->FindLocal(subAsset);
    if (local == nullptr) {
        ctx.Fail("dangling reference: the template '" + path + "' has no local id '" + subAsset + "'");
    }
    return local;
}

// Gives null when the target cannot be written as a template reference: it has no game object, its
// topmost ancestor is not a template root, or no local id leads to it.
Json WriteTemplateReference(const Object& target) {
    const GameObject* object = dynamic_cast<const GameObject*>(&target);
    if (const auto* component = dynamic_cast<const Component*>(&target)) {
        object = component->GetGameObject();
    }
    if (object == nullptr) {
        return nullptr;
    }
    const Template* owner = Templates::FindByRoot(object->GetTransform()->Root()->GetGameObject());
    if (owner == nullptr) {
        return nullptr;
    }
    Json ref = Json::object();
    ref["asset"] = owner->Path();
    if (&target == owner->Root()) {
        return ref;
    }
    // A component on the root object also gets here, because only the root object itself can be
    // written without a "sub".
    for (const auto& [id, local] : owner->LocalIds()) {
        if (local.Get() == &target) {
            ref["sub"] = id;
            return ref;
        }
    }
    return nullptr;
}

[[maybe_unused]] const bool templateReferenceKind = [] {
    AssetDatabase::AddReferenceKind(std::string(kTemplateSuffix), &ResolveTemplateReference,
                                    &WriteTemplateReference);
    return true;
}();

} // namespace

Template::Template(std::string path, GameObject* root, bool rootActive, LocalIdMap localIds)
    : path_(std::move(path)), root_(root), rootActive_(rootActive), localIds_(std::move(localIds)) {}

GameObject* Template::Root() const {
    return root_.Get();
}

Object* Template::FindLocal(std::string_view localId) const {
    const auto found = localIds_.find(localId);
    return found != localIds_.end() ? found->second.Get() : nullptr;
}

bool Templates::IsTemplatePath(std::string_view contentPath) {
    // The strict comparison rejects a bare ".template.json" (14 characters) and keeps the
    // subtraction below from wrapping around for shorter paths.
    return contentPath.size() > kTemplateSuffix.size() &&
           contentPath.substr(contentPath.size() - kTemplateSuffix.size()) == kTemplateSuffix;
}

Template* Templates::Find(std::string_view contentPath) {
    TemplateLibrary& library = Library();
    const auto found = library.byPath.find(AssetDatabase::NormalizePath(contentPath));
    // A template whose objects were destroyed (an aborted load that made them) is as good as unloaded.
    return found != library.byPath.end() && found->second->Root() != nullptr ? found->second.get() : nullptr;
}

Template& Templates::Load(std::string_view contentPath) {
    const std::string path = AssetDatabase::NormalizePath(contentPath);
    if (Template* loaded = Find(path)) {
        return *loaded;
    }
    TemplateLibrary& library = Library();
    const std::string display = AssetDatabase::Current().DisplayPath(path);
    if (!IsTemplatePath(path)) {
        throw ContentError(display + ": not a template file (*.template.json)");
    }
    // If A contains B and B contains A, the stack is [A, B] when A is requested again, so the
    // error is reported for A, through B.
    if (std::find(library.loading.begin(), library.loading.end(), path) != library.loading.end()) {
        throw ContentError(display + ": the template contains an instance of itself (through " +
                           AssetDatabase::Current().DisplayPath(library.loading.back()) + ")");
    }
    const Json file = ReadContentFile(path);
    // Pushed before nested templates are preloaded, so that they can see this path; the guard pops
    // it on every exit, including exceptions.
    library.loading.push_back(path);
    struct PopLoading {
        TemplateLibrary& library;
        ~PopLoading() { library.loading.pop_back(); }
    } popLoading{library};

    ObjectTreeReader::PreloadTemplates(file);
    CreationBatch batch;
    ObjectTreeReader reader(path);
    bool rootActive = true;
    GameObject* root = reader.ReadTemplate(file, rootActive);
    // The root is inactive now, so the commit wakes nothing.
    batch.Commit();

    auto made = std::make_unique<Template>(path, root, rootActive, reader.LocalIds());
    Template& result = *made;
    // An entry whose root was destroyed is still in the map, so a reload keeps its first place in
    // the order. The assignment below destroys the old Template, ending any pointers to it.
    if (library.byPath.find(path) == library.byPath.end()) {
        library.order.push_back(path);
    }
    library.byPath.insert_or_assign(path, std::move(made));
    return result;
}

const Template* Templates::FindByRoot(const GameObject* object) {
    Host* host = Host::TryCurrent();
    if (object == nullptr || host == nullptr) {
        return nullptr;
    }
    // A template whose root is gone never matches, because object is not null here.
    for (const auto& [path, entry] : host->Service<TemplateLibrary>().byPath) {
        if (entry->Root() == object) {
            return entry.get();
        }
    }
    return nullptr;
}

bool Templates::IsTemplateObject(const Object* object) {
    const GameObject* gameObject = dynamic_cast<const GameObject*>(object);
    if (const auto* component = dynamic_cast<const Component*>(object)) {
        gameObject = component->GetGameObject();
    }
    if (gameObject == nullptr) {
        return false;
    }
    return FindByRoot(gameObject->GetTransform()->Root()->GetGameObject()) != nullptr;
}

std::vector<std::string> Templates::LoadedPaths() {
    return Library().order;
}

} // namespace engine
