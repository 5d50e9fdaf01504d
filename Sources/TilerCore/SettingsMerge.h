#pragma once

#include "TilerCore/TilerSettings.h"

// Two copies of the program (one on each display of a user) share one settings file. Before a copy
// saves, and when it finds that the file changed while it runs, it puts what it changed itself on top of
// what the file holds now, so that neither copy drops the other's changes.
namespace brivola::SettingsMerge {

// `base` is what this copy last read from the file or wrote to it, `mine` what it holds now, `theirs`
// what the file holds now. Every setting this copy changed since `base` keeps its own value and every
// other one takes the file's, down to a screen's preferences, an app left alone and an action's shortcut.
// Usage numbers add up: the file's, plus what this copy counted since; a copy that cleared its numbers
// keeps them cleared.
TilerSettings merged(const TilerSettings& base, const TilerSettings& mine, const TilerSettings& theirs);

} // namespace brivola::SettingsMerge
