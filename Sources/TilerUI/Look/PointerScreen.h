#pragma once

#include "Platform/Platform.h"
#include "TilerSystem/Adapters/DisplayInfo.h"

#include <QPoint>
#include <optional>

namespace brivola::PointerScreen {

// The screen under the pointer, else the first screen; none without screens.
std::optional<DisplayInfo> find(const Platform& platform);

// The top-left corner that centres a card of that size on the usable area, to the nearest pixel.
QPoint centred(const DisplayInfo& screen, int width, int height);

} // namespace brivola::PointerScreen
