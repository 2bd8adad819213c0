// ScreenTargets: finding interface objects and document elements by name, and a point that reaches them.
#include "apps/wheelrace/ScreenTargets.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/uitk/Document.h"
#include "engine/uitk/Element.h"
#include "engine/uitk/Panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace wheelrace {

namespace {

// Points per side of the grid tried when the centre does not reach the object.
constexpr int kGrid = 7;

// Rounds to whole pixels for messages only (12.5 reads as 13); the point kept in the target stays
// unrounded.
std::string PointText(engine::Vector2 p) {
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

// Reads the size anew on each call, so the checks follow a change of screen size.
engine::Rect ScreenRect() {
    return {0.0f, 0.0f, static_cast<float>(engine::Screen::Width()),
            static_cast<float>(engine::Screen::Height())};
}

// Screen pixels (bottom-left origin) to a panel's pixels (top-left origin, y down).
engine::Vector2 ToPanel(engine::Vector2 screen) {
    // On a screen 800 high, y = 100 from the bottom becomes 700 from the top; x stays as it is.
    return {screen.x, static_cast<float>(engine::Screen::Height()) - screen.y};
}

// Climbs from the hit object through its parents, so a press landing on a child, such as a label
// inside a button, counts as reaching the object. A null hit gives false.
bool Within(const engine::GameObject& object, const engine::GameObject* hit) {
    for (const engine::Transform* t = hit != nullptr ? hit->GetTransform() : nullptr; t != nullptr;
         t = t->Parent()) {
        if (t->GetGameObject() == &object) {
            return true;
        }
    }
    return false;
}

// A shown document element under the point takes a press before any canvas does.
const engine::uitk::Element* DocumentElementAt(engine::Vector2 screen) {
    const std::vector<engine::uitk::Document*> documents = engine::uitk::Document::ActiveDocuments();
    // Goes from the last document to the first, and the first hit ends the search, so where two
    // documents overlap the later one in the list wins. FromDocuments searches in the same order.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        if (const engine::uitk::Element* hit = (*it)->GetPanel().Pick(ToPanel(screen))) {
            return hit;
        }
    }
    return nullptr;
}

// For messages: the name in quotes, or the type and text when the element has no name.
std::string ElementText(const engine::uitk::Element& element) {
    if (!element.Name().empty()) {
        return "'" + element.Name() + "'";
    }
    return std::string(element.TypeName()) + " '" + element.Text() + "'";
}

// The grid's points over the visible part of a rectangle, centre first.
std::vector<engine::Vector2> Candidates(const engine::Rect& rect) {
    // This is the centre of the whole rectangle, not of its visible part, so it can lie off the
    // screen; callers test each point with OnScreen.
    std::vector<engine::Vector2> points{rect.Center()};
    const engine::Rect screen = ScreenRect();
    const float xmin = std::max(rect.XMin(), screen.XMin());
    const float xmax = std::min(rect.XMax(), screen.XMax());
    const float ymin = std::max(rect.YMin(), screen.YMin());
    const float ymax = std::min(rect.YMax(), screen.YMax());
    // No visible area, or a rectangle without width or height: the centre is the only candidate.
    if (xmin >= xmax || ymin >= ymax) {
        return points;
    }
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            // The half step puts points in the middle of the grid's cells, away from the edges:
            // over a width of 70 starting at 0 they fall at 5, 15 and so on up to 65.
            const float fx = (static_cast<float>(i) + 0.5f) / kGrid;
            const float fy = (static_cast<float>(j) + 0.5f) / kGrid;
            points.push_back({xmin + (xmax - xmin) * fx, ymin + (ymax - ymin) * fy});
        }
    }
    return points;
}

// The right and top edges are outside: on a screen 1080 wide, x = 1079.5 is on it and x = 1080 is
// not.
bool OnScreen(engine::Vector2 p) {
    const engine::Rect screen = ScreenRect();
    return p.x >= screen.XMin() && p.x < screen.XMax() && p.y >= screen.YMin() && p.y < screen.YMax();
}

bool FullyOnScreen(const engine::Rect& rect) {
    const engine::Rect screen = ScreenRect();
    // Half a pixel of tolerance, so small rounding in a layout does not count as sticking out: a
    // left edge at -0.4 still passes, one at -0.6 does not.
    constexpr float kSlack = 0.5f;
    return rect.XMin() >= screen.XMin() - kSlack && rect.XMax() <= screen.XMax() + kSlack &&
           rect.YMin() >= screen.YMin() - kSlack && rect.YMax() <= screen.YMax() + kSlack;
}

// Checks in a fixed order: is it on a canvas, is its centre on the screen, does some candidate
// point reach it. The first two return early, and the last decides between Ready and Covered.
TapTarget FromObject(const engine::GameObject& object) {
    TapTarget target;
    auto* rectTransform = dynamic_cast<engine::RectTransform*>(object.GetTransform());
    if (rectTransform == nullptr || object.GetComponentInParent<engine::Canvas>() == nullptr) {
        target.state = TapTarget::State::NotOnUi;
        target.detail = "'" + object.Name() + "' is not an interface object (no RectTransform on a canvas)";
        return target;
    }
    // A screen canvas's world space is screen pixels.
    const std::array<engine::Vector3, 4> corners = rectTransform->WorldCorners();
    // Takes the extremes of all four corners because a rotated or mirrored object has no fixed
    // lowest or leftmost corner. For a rotated one the result is the box around it, so some grid
    // points may miss the object itself; the raycast below sorts those out.
    float xmin = corners[0].x, xmax = corners[0].x, ymin = corners[0].y, ymax = corners[0].y;
    for (const engine::Vector3& c : corners) {
        xmin = std::min(xmin, c.x);
        xmax = std::max(xmax, c.x);
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    target.rect = engine::Rect::MinMaxRect(xmin, ymin, xmax, ymax);
    target.fullyOnScreen = FullyOnScreen(target.rect);
    const engine::Vector2 centre = target.rect.Center();
    // The centre alone decides here: an object from x = -300 to 100 has its centre at -100 and is
    // reported off the screen although 100 pixels of it show. The rectangle is already filled in
    // for the caller.
    if (!OnScreen(centre)) {
        target.state = TapTarget::State::OffScreen;
        target.point = centre;
        target.detail = "'" + object.Name() + "' is off the screen (its centre is at " + PointText(centre) +
                        ", the screen is " + std::to_string(engine::Screen::Width()) + "x" +
                        std::to_string(engine::Screen::Height()) + ")";
        return target;
    }
    for (const engine::Vector2 p : Candidates(target.rect)) {
        // The document test must come before the raycast: a document element takes the press
        // first, so a canvas hit beneath it would not count.
        if (!OnScreen(p) || DocumentElementAt(p) != nullptr) {
            continue;
        }
        // The first point that works is taken, and as the centre heads the list, it is used
        // whenever it reaches the object.
        if (Within(object, engine::EventSystem::Raycast(p))) {
            target.state = TapTarget::State::Ready;
            target.point = p;
            target.detail = "'" + object.Name() + "' at " + PointText(p);
            return target;
        }
    }
    target.state = TapTarget::State::Covered;
    target.point = centre;
    // The message explains the centre only, though every candidate failed. The centre was one of
    // them, so whatever the raycast finds here lies outside the object and its name can be given
    // as the cover.
    if (const engine::uitk::Element* element = DocumentElementAt(centre)) {
        target.detail = "'" + object.Name() + "' is covered at its centre " + PointText(centre) +
                        " by the document element " + ElementText(*element);
    } else if (const engine::GameObject* hit = engine::EventSystem::Raycast(centre)) {
        target.detail = "'" + object.Name() + "' is covered at its centre " + PointText(centre) + " by '" +
                        hit->Name() + "'";
    } else {
        target.detail = "'" + object.Name() + "' takes no press: nothing under its centre " +
                        PointText(centre) + " is a raycast target";
    }
    return target;
}

// Empty only when no active document shows a match. The first document with a match settles the
// result, even if its element cannot be pressed.
std::optional<TapTarget> FromDocuments(std::string_view name) {
    const std::vector<engine::uitk::Document*> documents = engine::uitk::Document::ActiveDocuments();
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        engine::uitk::Panel& panel = (*it)->GetPanel();
        engine::uitk::Element* found = nullptr;
        panel.Root().Visit([&](engine::uitk::Element& element) {
            // Matches the name or the shown text. Hidden elements are passed over, so one of the
            // same name does not stand in for an element that is shown.
            if ((element.Name() == name || element.Text() == name) && element.VisibleInHierarchy() &&
                element.DisplayedInHierarchy()) {
                found = &element;
                return false;
            }
            return true;
        });
        if (found == nullptr) {
            continue;
        }
        TapTarget target;
        // Panel pixels (top-left, y down) to screen pixels.
        const engine::Rect box = found->LayoutRect();
        const float height = static_cast<float>(engine::Screen::Height());
        // The flip swaps top and bottom: with a height of 800, a box from y = 100 to 150 down the
        // panel becomes 650 to 700 up the screen. YMax therefore gives the lower edge, which keeps
        // the minimum below the maximum.
        target.rect =
            engine::Rect::MinMaxRect(box.XMin(), height - box.YMax(), box.XMax(), height - box.YMin());
        target.fullyOnScreen = FullyOnScreen(target.rect);
        for (const engine::Vector2 p : Candidates(target.rect)) {
            if (!OnScreen(p)) {
                continue;
            }
            const engine::uitk::Element* hit = DocumentElementAt(p);
            // A hit on something inside the element counts too, as Within does for objects.
            if (hit != nullptr && (hit == found || found->IsAncestorOf(*hit))) {
                target.state = TapTarget::State::Ready;
                target.point = p;
                target.detail = "the document element " + ElementText(*found) + " at " + PointText(p);
                return target;
            }
        }
        // Reached after every candidate failed, so unlike in FromObject an element with its centre
        // off the screen has still had its visible part tried. The centre now only picks the state
        // to report.
        target.state =
            OnScreen(target.rect.Center()) ? TapTarget::State::Covered : TapTarget::State::OffScreen;
        target.point = target.rect.Center();
        target.detail = "the document element " + ElementText(*found) + " cannot be pressed at " +
                        PointText(target.point) + (found->EnabledInHierarchy() ? "" : " (it is disabled)");
        return target;
    }
    return std::nullopt;
}

} // namespace

// Interface objects come before document elements, so when both bear the name the object is the
// one reported.
TapTarget ScreenTargets::Find(std::string_view name) {
    if (const engine::GameObject* object = engine::GameObject::Find(name)) {
        TapTarget target = FromObject(*object);
        // Any other state ends the search, Covered and OffScreen included; a document element is
        // not tried in place of an interface object that cannot be pressed.
        if (target.state != TapTarget::State::NotOnUi) {
            return target;
        }
        // A world object of that name; a document element of the same name would still do.
        if (std::optional<TapTarget> element = FromDocuments(name)) {
            return *element;
        }
        // Keeps the NotOnUi result, whose detail tells the reader that the name exists but belongs
        // to an object outside the interface.
        return target;
    }
    if (std::optional<TapTarget> element = FromDocuments(name)) {
        return *element;
    }
    // Only the detail is set here; the other fields keep the defaults of TapTarget.
    TapTarget missing;
    missing.detail = "nothing named '" + std::string(name) +
                     "' is active: no interface object, no shown document element of that name or text";
    return missing;
}

std::string_view ScreenTargets::StateName(TapTarget::State state) {
    switch (state) {
    case TapTarget::State::Missing:
        return "missing";
    case TapTarget::State::NotOnUi:
        return "not on the interface";
    case TapTarget::State::OffScreen:
        return "off the screen";
    case TapTarget::State::Covered:
        return "covered";
    case TapTarget::State::Ready:
        return "ready";
    }
    // Reached only by a value that is none of the states listed above.
    return "unknown";
}

} // namespace wheelrace
