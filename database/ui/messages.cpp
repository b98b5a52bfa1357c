/*
 * Builds the program's modal message boxes and their texts: attention and ask show a QMessageBox
 * and wait in exec(), refuseUnencodable words a field error through fieldName, and WaitCursor sets
 * the wait cursor on a window for as long as it lives.
 */
#include "messages.h"

#include <QWidget>

namespace Messages {

void attention(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("Attention"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool ask(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
         QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultButton);
    return box.exec() != QMessageBox::No;
}

QString fieldName(int field)
{
    switch (field) {
    case 0:
        return QStringLiteral("Callsign");
    case 1:
        return QStringLiteral("KEZ num");
    // Any index other than 0 or 1, negative ones included, names the notes field.
    default:
        return QStringLiteral("Notes");
    }
}

void refuseUnencodable(QWidget *parent, int badField)
{
    attention(parent, QStringLiteral("The field \"%1\" holds characters that the database "
                                     "file cannot store.\n\nNothing was saved.")
                          .arg(fieldName(badField)));
}

QString readFailureReason(const RecordFile::ReadResult &result, const QString &emptyText)
{
    using Read = RecordFile::ReadResult;
    switch (result.status) {
    case Read::Missing:
        return QStringLiteral("There is no such file.");
    case Read::Empty:
        return emptyText;
    default:
        return result.error.isEmpty() ? QStringLiteral("It cannot be read.") : result.error;
    }
}

} // namespace Messages

WaitCursor::WaitCursor(QWidget *window) : m_window(window)
{
    m_window->setCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    // The window must outlive the guard; the cursor is unset rather than restored, so any cursor
    // the window had before is lost.
    m_window->unsetCursor();
}
