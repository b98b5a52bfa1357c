#include "frmmain.h"

#include "constants.h"
#include "form1.h"
#include "form2.h"
#include "frmimport.h"
#include "messages.h"
#include "showpainted.h"

#include <QDir>
#include <QTimer>

#include <algorithm>

// Importing a record file: the "Import" button, the windows of the import and the merge.

void frmMain::Command8_Click()
{
    // Deleted at once, not later: the fresh dialog must be the only one from here on, and
    // this handler is the main window's, not the old dialog's.
    delete m_frmImport.data();
    m_frmImport = new frmImport;
    connect(m_frmImport, &frmImport::sourceChosen, this, &frmMain::importChosenFile);
    m_frmImport->show();
    m_frmImport->activateWindow();
    Form_Load();
}

Form1 *frmMain::loadWaitWindow()
{
    if (!m_form1 || m_form1->isUnloading()) {
        m_form1 = new Form1;
        connect(m_form1, &Form1::clicked, this, &frmMain::returnFromWaitWindow);
    }
    return m_form1;
}

void frmMain::returnFromWaitWindow()
{
    const QPoint at = pos();
    storePosition();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    move(at);
}

Form2 *frmMain::loadReaderWindow()
{
    // A reader left by a merge that has not finished yet holds another file's records.
    unloadReaderWindow();
    m_form2 = new Form2;
    return m_form2;
}

void frmMain::unloadReaderWindow()
{
    delete m_form2.data();
}

namespace {

QString importFailure(const QString &path, const RecordFile::ReadResult &result)
{
    return QStringLiteral("The file\n%1\ncannot be imported. %2\n\nNothing was imported.")
        .arg(QDir::toNativeSeparators(path),
             Messages::readFailureReason(result, QStringLiteral("It holds no record.")));
}

// How many of the imported records the store cannot show: they follow the current
// records and any the file already held past the limit.
int importedBeyondLimit(const RecordLists &store, int imported)
{
    const int before = store.count() + store.overflowRecords();
    const int room = std::max(0, Kez::RecordLimit - before);
    return std::max(0, imported - room);
}

} // namespace

void frmMain::importChosenFile(const QString &path)
{
    Form1 *wait = loadWaitWindow();
    showPainted(wait);

    // The reader runs to its end here; only then may the merge find the flag up.
    Form2 *reader = loadReaderWindow();
    const RecordFile::ReadResult result = reader->Form_Load(path);
    if (result.status != RecordFile::ReadResult::Ok) {
        unloadReaderWindow();
        wait->hide();
        Messages::attention(this, importFailure(path, result));
        return;
    }
    if (m_frmImport)
        m_frmImport->setImportPending(true);
    tmr1->start();
}

void frmMain::tmr1_Timer()
{
    // The flag goes with the dialog: no dialog reads as down.
    const bool pending = m_frmImport && m_frmImport->importPending();

    if (pending) {
        // A message box below runs an event loop of its own; the finish must not come
        // in there, in the middle of the merge.
        tmr1->stop();
        m_frmImport->setImportPending(false);

        int beyond = 0;
        int imported = 0;
        if (m_form2 && !m_form2->store().isEmpty()) {
            const RecordLists &added = m_form2->store();
            QByteArray bytes;
            if (changeBuilt(m_store.bytesWithAppended(added, bytes)) && rewriteDatabase(bytes)) {
                imported = added.count();
                beyond = importedBeyondLimit(m_store, imported);
            }
        }
        Form_Load();
        if (m_form1)
            m_form1->hide();
        if (beyond > 0) {
            const QString lie = beyond == 1 ? QStringLiteral("lies") : QStringLiteral("lie");
            Messages::attention(
                this, QStringLiteral("%1 of the %2 imported records %3 beyond the %4 records "
                                     "that the program shows.\n\nThey are kept in the database "
                                     "file, after the records shown.")
                          .arg(beyond)
                          .arg(imported)
                          .arg(lie)
                          .arg(Kez::RecordLimit));
        }
        tmr1->start();
        return;
    }

    // The finish: the reloads around the unloading of the reader are those of every
    // change, so the window ends at the stored position with record 0 shown.
    tmr1->stop();
    if (m_frmImport)
        m_frmImport->setImportPending(false);
    if (m_form1)
        m_form1->hide();
    Form_Load();
    unloadReaderWindow();
    if (m_form1)
        m_form1->hide();
    Form_Load();
}
