#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace brivola {

class TilerController;

// A developer tool for visual review: every window and settings page drawn off screen, dark and light,
// with sample data where the real content would differ from machine to machine. The application never
// calls it. Main thread, with a QApplication running.
namespace UISnapshots {

// Builds a view inside `root`, the widget that carries the palette, and answers it. The palette has to
// be there before the view is built, because views read their colours as they build.
using ViewMaker = std::function<QWidget*(QWidget& root)>;

// Writes the dark pass, then the light one, and "problem-report.txt" into `dir` (made if missing).
// Answers the images written, in order; an image or a report that cannot be written is left out
// silently. The controller is only read.
std::vector<std::filesystem::path> writeAll(const std::filesystem::path& dir, TilerController& controller);

// One view into `dir`/`name`.png, at its fitting size; without `canvas` it sits on a flat grey field
// 30 points wider on every side. Answers the file, or nothing when none was written.
std::vector<std::filesystem::path> render(const ViewMaker& make, bool canvas, bool dark,
                                          const std::string& name, const std::filesystem::path& dir);

} // namespace UISnapshots

} // namespace brivola
