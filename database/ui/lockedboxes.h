#pragma once

class QObject;

// A locked (read-only) text box takes nothing, whatever way the text is typed. Qt 6.4's
// line edit refuses keys and pastes while read-only but still takes text committed by an
// input method (dead keys, the Compose key), so one filter on the application refuses
// that for every locked box of every window, as long as owner lives.
namespace LockedBoxes {

void guard(QObject *owner);

} // namespace LockedBoxes
