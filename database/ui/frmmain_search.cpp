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
    m_recnum = m_store.find(text);
    m_recnumIndex = -1;
    if (m_recnum.isEmpty()) {
        cmdBACK->setEnabled(false);
        cmdNEXT->setEnabled(false);
        lblStatus->setText(QStringLiteral("No find record's"));
        selectRecord(0);
        return;
    }
    lblStatus->setText(m_recnum.size() == 1
                           ? QStringLiteral("1 finded record")
                           : QString::number(m_recnum.size()) + QStringLiteral(" finded records"));
    cmdBACK->setEnabled(true);
    cmdNEXT->setEnabled(true);
    m_recnumIndex = 0;
    selectHit();
}

void frmMain::cmdNEXT_Click()
{
    // A single hit is brought back even when the user has browsed away from it.
    if (m_recnum.size() == 1) {
        m_recnumIndex = 0;
        selectHit();
        return;
    }
    if (m_recnumIndex >= m_recnum.size() - 1)
        return;
    ++m_recnumIndex;
    selectHit();
}

void frmMain::cmdBACK_Click()
{
    if (m_recnumIndex <= 0)
        return;
    --m_recnumIndex;
    selectHit();
}

// The hit list keeps the positions of the last search, and records may have been deleted
// since: a position past the end of the store is not shown, but the current hit still
// moves, so that "<" can get back to the hits that are there.
void frmMain::selectHit()
{
    if (m_recnumIndex < 0 || m_recnumIndex >= m_recnum.size())
        return;
    const int position = m_recnum.at(m_recnumIndex);
    if (position < 0 || position >= m_store.count())
        return;
    selectRecord(position);
}
