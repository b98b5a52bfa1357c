#include "frmmain.h"

#include "messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The search over all three fields and the stepping from hit to hit.

void frmMain::cmdenter_Click()
{
    const QString text = txtText->text();
    if (text.isEmpty()) {
        lblStatus->setText(QStringLiteral("Please, input text"));
        return;
    }

    WaitCursor guard(this);
    recnum = m_store.find(text);
    recnumIndex = -1;
    if (recnum.isEmpty()) {
        cmdBACK->setEnabled(false);
        cmdNEXT->setEnabled(false);
        lblStatus->setText(QStringLiteral("No find record's"));
        selectRecord(0);
        return;
    }
    lblStatus->setText(recnum.size() == 1
                           ? QStringLiteral("1 finded record")
                           : QString::number(recnum.size()) + QStringLiteral(" finded records"));
    cmdBACK->setEnabled(true);
    cmdNEXT->setEnabled(true);
    recnumIndex = 0;
    selectHit();
}

void frmMain::cmdNEXT_Click()
{
    // A single hit is brought back even when the user has browsed away from it.
    if (recnum.size() == 1) {
        recnumIndex = 0;
        selectHit();
        return;
    }
    if (recnumIndex >= recnum.size() - 1)
        return;
    ++recnumIndex;
    selectHit();
}

void frmMain::cmdBACK_Click()
{
    if (recnumIndex <= 0)
        return;
    --recnumIndex;
    selectHit();
}

// The hit list keeps the positions of the last search, and records may have been deleted
// since: a position past the end of the store is not shown, but the current hit still
// moves, so that "<" can get back to the hits that are there.
void frmMain::selectHit()
{
    if (recnumIndex < 0 || recnumIndex >= recnum.size())
        return;
    const int position = recnum.at(recnumIndex);
    if (position < 0 || position >= m_store.count())
        return;
    selectRecord(position);
}
