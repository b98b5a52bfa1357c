#pragma once

#include "recordfile.h"
#include "recordlists.h"

#include <QWidget>

class QLineEdit;
class frmMain;

// The import reader: a window that is never shown and holds the chosen import file in a
// record store of its own until the merge has appended it to the database.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    explicit Form2(frmMain *main);

    // Reads the file named in the import dialog's source box, at most the record limit,
    // and makes record 0 current. Anything but ReadResult::Ok leaves the store empty; the
    // result says why (its records have gone into the store).
    RecordFile::ReadResult Form_Load();

    RecordLists &store() { return m_store; }
    const RecordLists &store() const { return m_store; }

    // The selection step: makes the record current and shows it in the three boxes.
    void selectRecord(int index);
    void sbGetTXT();

    QLineEdit *txtDX = nullptr;
    QLineEdit *txtMGR = nullptr;
    QLineEdit *txtadr = nullptr;

private:
    frmMain *m_main;
    RecordLists m_store;
};
