#include "frmmain.h"

#include "messages.h"

#include <QLineEdit>
#include <QPushButton>

// Editing the current record in place.

namespace {

const QString kEditCaption = QStringLiteral("Edit");
const QString kSaveCaption = QStringLiteral("Save");

// Writes the file with the boxes' text as the current record and reloads the store.
// On a refusal or a failed write nothing is written and false comes back, so that the
// caller can keep the typed text for another try.
bool saveBoxesAsCurrent(frmMain &window, const BaseRecord &edited)
{
    RecordLists &store = window.store();

    // Text the file cannot hold (beyond the code page, or a pasted CR) is refused, and so
    // is a change that finds no memory.
    QByteArray bytes;
    int badField = -1;
    const auto built = store.bytesWithReplaced(store.listIndex(), edited, bytes, &badField);
    if (!window.changeBuilt(built, badField))
        return false;

    // The reload moves the window to the stored place: store where it stands now.
    window.storePosition();
    if (!window.rewriteDatabase(bytes))
        return false;
    window.Form_Load();
    return true;
}

} // namespace

void frmMain::cmdEoR_Click()
{
    WaitCursor guard(this);
    const int current = m_store.listIndex();

    if (cmdEoR->text() == kEditCaption) {
        sbNonEn();
        cmdEoR->setText(kSaveCaption);
        cmdcancel->setEnabled(true);
        lockRecordBoxes(false);
        selectRecord(current);
        return;
    }

    // Edit mode ends only once the file holds the edit; until then the typed text stays
    // in the open boxes.
    if (!Command5_Click())
        return;
    cmdEoR->setText(kEditCaption);
    cmdcancel->setEnabled(false);
    lockRecordBoxes(true);
    sbEn();
    // The reload has made record 0 current; the user goes on with the record just saved.
    if (current >= 0 && current < m_store.count())
        selectRecord(current);
}

void frmMain::cmdcancel_Click()
{
    WaitCursor guard(this);
    sbEn();
    cmdEoR->setText(kEditCaption);
    lockRecordBoxes(true);
    cmdcancel->setEnabled(false);
    Form_Load();
    // Even when the reload could not read the file, the boxes drop what was typed.
    if (!m_store.isEmpty())
        selectRecord(m_store.listIndex());
}

bool frmMain::Command5_Click()
{
    return saveBoxesAsCurrent(*this, {txtDX->text(), txtMGR->text(), txtadr->text()});
}

// The buttons that would move to another record, search or change the base: shut
// while a record is being edited.
void frmMain::enableRecordActions(bool enabled)
{
    for (QPushButton *b : {Command1, Command2, Command3, Command4, cmdBACK, cmdNEXT, cmdenter,
                           Command8, Command7, Command6, cmdDelAll})
        b->setEnabled(enabled);
}

void frmMain::sbNonEn()
{
    enableRecordActions(false);
}

void frmMain::sbEn()
{
    enableRecordActions(true);
}
