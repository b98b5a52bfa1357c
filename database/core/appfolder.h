#pragma once

#include <QString>

// The folder of the running program, where Mainbase.dat and the help program lie.
namespace AppFolder {

// Empty when the folder can be neither found nor named: then no file may be used.
QString path();

// For tests that run the program in-process: a test executable does not live in the
// program's folder. Nothing a user can set reaches this.
void setPathForTesting(const QString &folder);

} // namespace AppFolder
