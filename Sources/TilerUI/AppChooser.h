#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

// Picking an application to leave alone, by its desktop entry.
namespace brivola::AppChooser {

// Asks for an entry under /usr/share/applications; none when cancelled or when the entry names no app.
std::optional<std::string> choose(QWidget* parent);

// The identity the tiler knows the app's windows by: the entry's StartupWMClass, else the file's name
// without ".desktop"; none for a file that cannot be read or is not an application entry.
std::optional<std::string> bundleOf(const std::filesystem::path& entry);

} // namespace brivola::AppChooser
