#pragma once

#include "recordfile.h"
#include "recordlists.h"

#include <QWidget>

class QLineEdit;

// Form2: the import reader.
// A window that is never shown and holds the chosen import file in a record store of its
// own until the merge has appended it to the database.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    Form2();

    // Reads the file at the path, the import dialog's source text, at most the record
    // limit, and makes record 0 current. Anything but ReadResult::Ok leaves the store empty; the
    // result says why (its records have gone into the store).
    RecordFile::ReadResult Form_Load(const QString &path);

    RecordLists &store() { return m_store; }
    const RecordLists &store() const { return m_store; }

    // The selection step: makes the record current and shows it in the three boxes.
    void selectRecord(int index);
    void sbGetTXT();

private:
    QLineEdit *txtDX = nullptr;
    QLineEdit *txtMGR = nullptr;
    QLineEdit *txtadr = nullptr;
    RecordLists m_store;
};
