#pragma once

#include "recordfile.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's message boxes. Data code reports; only windows speak, through these.
namespace Messages {

// A modal box titled "Attention" with an OK button.
void attention(QWidget *parent, const QString &text,
               QMessageBox::Icon icon = QMessageBox::Warning);

// A modal Yes/No box; returns true unless the answer was No.
bool ask(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
         QMessageBox::StandardButton defaultButton);

// The user-facing name of a record field by its index (0 callsign, 1 district, 2 notes).
QString fieldName(int field);

// Tells the user in an "Attention" box over the window that the field could not be stored.
void refuseUnencodable(QWidget *parent, int badField);

// Why a record file could not be read, as a sentence; a file that holds no record is
// described by the text given.
QString readFailureReason(const RecordFile::ReadResult &result, const QString &emptyText);

} // namespace Messages

// Shows the hourglass over a window while a handler runs.
class WaitCursor
{
public:
    explicit WaitCursor(QWidget *window);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    QWidget *m_window;
};
