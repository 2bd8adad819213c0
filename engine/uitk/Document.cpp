// Document: the template's tree in a panel, and the running engine's list of enabled documents.
#include "engine/uitk/Document.h"

#include "engine/app/Screen.h"
#include "engine/time/Host.h"

#include <algorithm>

namespace engine::uitk {

namespace {

// Keeps a template's element tree as a layer of an owned panel and tracks which documents are
// enabled in the current host. Enabling a document builds its tree through Root() before
// registering it; disabling unregisters it but keeps the tree for the next time. The registry is a
// service of the host, so with no current host nothing is registered and the active list is empty.
// ActiveDocuments drops dead entries, filters the rest and sorts them on every call, so changed
// sort orders need no notice.
struct DocumentRegistry {
    std::vector<Ref<Document>> documents; // in the order enabled
};

DocumentRegistry* TryRegistry() {
    Host* host = Host::TryCurrent();
    return host != nullptr ? &host->Service<DocumentRegistry>() : nullptr;
}

} // namespace

Document::Document() : panel_(std::make_unique<Panel>()) {}

Document::~Document() = default;

void Document::SetTemplate(ElementTemplate* elementTemplate) {
    _template = elementTemplate;
    Rebuild();
}

void Document::SetReferenceResolution(Vector2 resolution) {
    // Both sides are held at 1 or more because FitToScreen divides by them.
    _referenceResolution = {std::max(1.0f, resolution.x), std::max(1.0f, resolution.y)};
}

void Document::SetPanelStyleSheets(std::vector<Ref<StyleSheet>> sheets) {
    _styleSheets = std::move(sheets);
    ApplyPanelSheets();
}

void Document::ApplyPanelSheets() {
    Element& top = panel_->Root();
    // appliedSheets_ remembers what the previous run attached, since _styleSheets may already hold
    // the new list by now.
    for (StyleSheet* sheet : appliedSheets_) {
        top.RemoveStyleSheet(sheet);
    }
    appliedSheets_.clear();
    for (const Ref<StyleSheet>& ref : _styleSheets) {
        if (StyleSheet* sheet = ref.Get()) {
            top.AddStyleSheet(sheet);
            appliedSheets_.push_back(sheet);
        }
    }
}

Element* Document::Root() {
    // root_ is a weak handle, so a tree that was destroyed elsewhere is also rebuilt here.
    if (!root_) {
        Rebuild();
    }
    return root_.Get();
}

Panel& Document::GetPanel() {
    return *panel_;
}

void Document::Rebuild() {
    panel_->ClosePopups();
    if (Element* old = root_.Get()) {
        // The returned owner is dropped at once, which destroys the old tree: raw pointers into it
        // dangle and handles read empty.
        old->RemoveFromParent();
    }
    ApplyPanelSheets();
    std::unique_ptr<Element> tree;
    if (const ElementTemplate* source = _template.Get()) {
        tree = source->Instantiate();
    } else {
        tree = std::make_unique<Element>("Root");
    }
    root_ = &panel_->AddLayer(std::move(tree));
}

void Document::FitToScreen() {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    panel_->SetSize({width, height});
    // A 540 × 1200 screen against 1080 × 1920 gives 0.5 and 0.625, so the scale is 0.5 and the
    // reference width just fits.
    panel_->SetScale(
        _scaleWithScreen ? std::min(width / _referenceResolution.x, height / _referenceResolution.y) : 1.0f);
}

std::vector<Document*> Document::ActiveDocuments() {
    std::vector<Document*> out;
    ActiveDocuments(out);
    return out;
}

void Document::ActiveDocuments(std::vector<Document*>& out) {
    out.clear();
    if (DocumentRegistry* registry = TryRegistry()) {
        // Destroyed documents leave empty references; they must go before the loop below
        // dereferences each entry.
        std::erase_if(registry->documents, [](const Ref<Document>& d) { return !d; });
        for (const Ref<Document>& ref : registry->documents) {
            if (ref->IsActiveAndEnabled()) {
                out.push_back(ref.Get());
            }
        }
    }
    // Stable, in place (a stable sort would take a buffer): a screen shows a handful of documents.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Document* const moving = out[i];
        std::size_t j = i;
        // The strict comparison stops at equal orders. With 1, 0, 1 the 0 moves to the front and
        // the second 1 stays behind the first.
        for (; j > 0 && moving->SortOrder() < out[j - 1]->SortOrder(); --j) {
            out[j] = out[j - 1];
        }
        out[j] = moving;
    }
}

void Document::OnEnable() {
    Root();
    if (DocumentRegistry* registry = TryRegistry()) {
        const Ref<Document> self(this);
        // Enabling a registered document again keeps its single entry and its place.
        if (std::find(registry->documents.begin(), registry->documents.end(), self) ==
            registry->documents.end()) {
            registry->documents.push_back(self);
        }
    }
}

void Document::OnDisable() {
    panel_->ClosePopups();
    panel_->PointerLeave();
    if (DocumentRegistry* registry = TryRegistry()) {
        const Ref<Document> self(this);
        // Removal forgets the place in the list: when enabled again, the document goes after
        // others of the same sort order.
        std::erase_if(registry->documents, [&](const Ref<Document>& d) { return d == self || !d; });
    }
}

} // namespace engine::uitk

QV_TYPE(engine::uitk::Document, "engine.uitk.Document")
    .Base<engine::Component>()
    .Field("_template", &Self::_template)
    .Field("_sortOrder", &Self::_sortOrder)
    .Field("_styleSheets", &Self::_styleSheets)
    .Field("_referenceResolution", &Self::_referenceResolution)
    .Field("_scaleWithScreen", &Self::_scaleWithScreen);
