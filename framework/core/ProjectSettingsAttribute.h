// ProjectSettingsAttribute: the editor-facing registration of a settings class (its display name and
// whether the settings editor lists it), attached to the class's type declaration. The run time does not
// read it; tools find it through the type registry.
#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>
#include <utility>

namespace quorvel::Core::Runtime {

class ProjectSettingsAttribute {
public:
    explicit ProjectSettingsAttribute(std::string name, bool hideInEditor = false)
        : name_(std::move(name)), hideInEditor_(hideInEditor) {}

    // The settings class's display name in the editor ("SubSystems").
    const std::string& Name() const { return name_; }

    bool HideInEditor() const { return hideInEditor_; }
    void SetHideInEditor(bool hide) { hideInEditor_ = hide; }

    // The attribute declared on a type, or null.
    static const ProjectSettingsAttribute* Of(const engine::TypeInfo& type) {
        return type.Attribute<ProjectSettingsAttribute>();
    }

private:
    std::string name_;
    bool hideInEditor_;
};

} // namespace quorvel::Core::Runtime
