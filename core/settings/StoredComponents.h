#pragma once

#include <optional>
#include <string>

// The named components of a window whose texts are kept between runs (the edits).
class StoredComponents {
public:
    virtual ~StoredComponents() = default;

    // The name of the window's component called name (letter case aside), as it is declared.
    virtual std::optional<std::string> FindComponent(const std::string& name) const = 0;
    // The text of a component that has one (an edit), in UTF-8; nothing for other components.
    virtual std::optional<std::string> ComponentText(const std::string& component) const = 0;
    virtual void SetComponentText(const std::string& component, const std::string& text) = 0;
};
