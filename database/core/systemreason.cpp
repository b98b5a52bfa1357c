/*
 * Turns an errno value into the system's message text, with a full stop added.
 */
#include "systemreason.h"

#include <cstring>

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}
