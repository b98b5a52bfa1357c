#pragma once

#include <QString>

// One record of the database: callsign, award district number and notes, in file order.
struct BaseRecord
{
    QString DX;
    QString MGR;
    QString Adr;

    friend bool operator==(const BaseRecord &a, const BaseRecord &b)
    {
        return a.DX == b.DX && a.MGR == b.MGR && a.Adr == b.Adr;
    }
    friend bool operator!=(const BaseRecord &a, const BaseRecord &b) { return !(a == b); }
};
