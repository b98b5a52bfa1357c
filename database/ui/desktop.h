#pragma once

#include <QString>

// What the program asks of the desktop: opening the maker's links and starting the help
// program. Windows decide what to tell the user; nothing here shows a box.
namespace Desktop {

// Hands a web address or a mailto link to the desktop's default handler and returns at
// once. A missing browser or mail program is not the program's to report, so the result
// is dropped.
void openTarget(const QString &target);

// The help program's file in the program's own folder.
QString helpProgramPath();

// Starts the program at path with no arguments and without a shell, and does not wait
// for it. On failure returns false with the reason in *reason.
bool startProgram(const QString &path, QString *reason);

} // namespace Desktop
