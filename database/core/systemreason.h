#pragma once

#include <QString>

// The system's reason for an error number (errno) as a sentence: the system's own text
// with a full stop.
QString systemReason(int error);
