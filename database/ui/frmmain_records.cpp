/*
 * Adds, deletes and clears records, each along one path: build new file bytes from the store,
 * rewrite Mainbase.dat with them, then reload the store with Form_Load. Each step runs only when
 * the one before succeeded. Adding goes through the new-record dialog, which is made once and
 * kept. Deleting is refused when one record is left.
 */
#include "frmmain.h"

#include "constants.h"
#include "frmnewrec.h"
#include "messages.h"

#include <QMessageBox>
#include <QPushButton>

// Adding, deleting and clearing records.

void frmMain::Command6_Click()
{
    WaitCursor guard(this);

    // The load reads no record past the limit: one added there would never be shown,
    // and the next rewrite from the store would lose it.
    if (m_store.count() >= Kez::RecordLimit) {
        Messages::attention(this, QStringLiteral("The database holds %1 records, as many as it can "
                                                 "hold.\n\nNo record can be added.")
                                      .arg(Kez::RecordLimit));
        return;
    }

    // The dialog is made and loaded once; later adds reuse it, so its load, and the position store
    // that the load sets off, happen only the first time.
    if (!m_frmNEWRec) {
        m_frmNEWRec = new frmNEWRec;
        // The dialog's load stores this window's position.
        connect(m_frmNEWRec, &frmNEWRec::loaded, this, &frmMain::storePosition);
        m_frmNEWRec->Form_Load();
    }
    const std::optional<BaseRecord> record = m_frmNEWRec->askRecord();
    // A cancelled dialog, or a record with all three fields empty, adds nothing.
    if (!record || (record->DX.isEmpty() && record->MGR.isEmpty() && record->Adr.isEmpty()))
        return;
    addRecord(*record);
}

bool frmMain::addRecord(const BaseRecord &record)
{
    int badField = -1;
    QByteArray bytes;
    const auto built = m_store.bytesWithAppended({record}, bytes, &badField);
    // A refused change or a failed write leaves the file as it was.
    if (!changeBuilt(built, badField) || !rewriteDatabase(bytes) || !Form_Load())
        return false;
    // The reload made record 0 current; the ">>" step moves the view toward the end, where the
    // record was appended.
    Command4_Click();
    return true;
}

void frmMain::Command7_Click()
{
    WaitCursor guard(this);
    if (!Messages::ask(this, QStringLiteral("Attention"),
                       QStringLiteral("Are you sure to delete this record?"), QMessageBox::NoIcon,
                       QMessageBox::Yes))
        return;
    if (m_store.count() == 1) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Can't delete..."),
                        QStringLiteral("It must't be 0 record in database."), QMessageBox::Ok, this);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return;
    }
    deleteCurrentRecord();
}

bool frmMain::deleteCurrentRecord()
{
    QByteArray bytes;
    // The current record is the one left out of the rewritten file.
    return changeBuilt(m_store.bytesWithout(m_store.listIndex(), bytes)) && rewriteDatabase(bytes)
           && Form_Load();
}

void frmMain::cmdDelAll_Click()
{
    if (!Messages::ask(this, QStringLiteral("Attention"),
                       QStringLiteral("Are you really want to clear all database?"),
                       QMessageBox::Question, QMessageBox::Yes))
        return;
    // Every record goes, those the store could not hold included.
    QByteArray bytes;
    // The new file holds just the default record, so clearing never leaves the base with no
    // record.
    RecordFile::appendRecord(bytes, Kez::defaultRecord());
    if (rewriteDatabase(bytes))
        Form_Load();
}
