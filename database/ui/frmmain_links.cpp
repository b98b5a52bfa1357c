#include "frmmain.h"

#include "constants.h"
#include "desktop.h"
#include "frmabout.h"
#include "look.h"
#include "messages.h"

#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QMenu>

// The maker's links, the e-mail label's hover colour and the logo's help menu. None of
// these touch the record store or edit mode, so they work at any time.

namespace {

// The label's colour under the mouse.
const QColor kMailHoverColor(0, 0, 255);

} // namespace

void frmMain::cmdUpdate_Click()
{
    Desktop::openTarget(Kez::MakerUpdatePage);
}

// The button does what the menu entry "Help" does.
void frmMain::cmdhelp_Click()
{
    mnuHelp_Click();
}

void frmMain::Mail_Click()
{
    Desktop::openTarget(QStringLiteral("mailto:") + Kez::MakerEmail);
}

void frmMain::Mail_MouseMove()
{
    Look::setTextColor(Mail, kMailHoverColor);
}

void frmMain::Form_MouseMove()
{
    Look::setTextColor(Mail, Look::MailColor);
}

void frmMain::Frame1_MouseMove()
{
    Look::setTextColor(Mail, Look::MailColor);
}

void frmMain::Frame3_Click()
{
    helpmnu->popup(QCursor::pos());
}

void frmMain::mnuAbout_Click()
{
    // One About box at a time: while it is open, "About" brings the same box forward.
    if (!m_frmAbout)
        m_frmAbout = new frmAbout;
    m_frmAbout->show();
    m_frmAbout->raise();
    m_frmAbout->activateWindow();
}

void frmMain::mnuHelp_Click()
{
    const QString path = Desktop::helpProgramPath();
    QString reason;
    if (!Desktop::startProgram(path, &reason))
        Messages::attention(this, QStringLiteral("The help program\n%1\ncannot be started: %2")
                                      .arg(QDir::toNativeSeparators(path), reason));
}
