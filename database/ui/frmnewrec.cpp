#include "frmnewrec.h"

#include "constants.h"
#include "controls.h"
#include "look.h"
#include "messages.h"
#include "recordfile.h"
#include "typedcapitals.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

const QColor kDialogGreen(209, 235, 218);
constexpr int KeyCodeEnter = 13;

int keyCode(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ? KeyCodeEnter
                                                                          : event->key();
}

} // namespace

const char *const frmNEWRec::TagProperty = "Tag";

frmNEWRec::frmNEWRec()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmNEWRec"));
    setFont(Look::windowFont());
    setWindowTitle(QStringLiteral("New record - [ ") + Kez::AppTitle + QStringLiteral(" ]"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(Look::twips(4830), Look::twips(2910));
    Look::setBackground(this, kDialogGreen);

    Label4 = Controls::makeLabel(this, "Label4", QStringLiteral("NEW RECORD"),
                                 Look::font(QStringLiteral("MS Sans Serif"), 12, true));
    Label4->setAlignment(Qt::AlignCenter);
    Look::setTextColor(Label4, QColor(255, 0, 0));
    Look::placeTwips(Label4, 0, 90, 4695, 375);

    const QFont fieldFont = Look::font(QStringLiteral("MS Sans Serif"), 8.25, true);
    struct Row { const char *label; const char *caption; const char *box; int top; int height; };
    const Row rows[] = {
        {"Label1", "Calsign :", "DX", 600, 285},
        {"Label2", "KEZ num :", "MGR", 960, 285},
        {"Label3", "Notes :", "Adr", 1320, 885},
    };
    QLabel **labels[] = {&Label1, &Label2, &Label3};
    QLineEdit **boxes[] = {&DX, &MGR, &Adr};
    for (int i = 0; i < 3; ++i) {
        QLabel *label = Controls::makeLabel(this, rows[i].label,
                                            QString::fromLatin1(rows[i].caption), fieldFont);
        label->move(Look::twips(120), Look::twips(rows[i].top));
        label->adjustSize();
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(rows[i].box));
        Look::makeUnlimited(box);
        Look::setBoxColor(box, Qt::white);
        Look::placeTwips(box, 1080, rows[i].top, 3615, rows[i].height);
        *labels[i] = label;
        *boxes[i] = box;
    }
    TypedCapitals::install(DX);
    TypedCapitals::install(MGR);
    // As in the main window, the tall notes box shows its one line at its top.
    Adr->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Line1 = new QWidget(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Look::setBackground(Line1, QColor(128, 128, 128));
    Line1->setGeometry(0, Look::twips(2400), Look::twips(4800), 1);

    cmdcancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdcancel->setObjectName(QStringLiteral("cmdcancel"));
    Look::placeTwips(cmdcancel, 2040, 2480, 1335, 375);
    cmdcancel->setProperty(TagProperty, QStringLiteral("0"));
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Look::placeTwips(Command1, 3360, 2480, 1335, 375);
    // Neither button is the default: Enter is the window's own, and Esc is nobody's.
    for (QPushButton *b : {cmdcancel, Command1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setTabOrder(DX, MGR);
    setTabOrder(MGR, Adr);
    setTabOrder(Adr, Command1);
    setTabOrder(Command1, cmdcancel);

    connect(Command1, &QPushButton::clicked, this, &frmNEWRec::Command1_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmNEWRec::cmdcancel_Click);

    // Key preview: the window sees every key before the control that has the focus.
    for (QWidget *w : {static_cast<QWidget *>(DX), static_cast<QWidget *>(MGR),
                       static_cast<QWidget *>(Adr), static_cast<QWidget *>(Command1),
                       static_cast<QWidget *>(cmdcancel)})
        w->installEventFilter(this);
}

std::optional<BaseRecord> frmNEWRec::askRecord()
{
    DX->clear();
    MGR->clear();
    Adr->clear();
    lowerCancelFlag();
    QPointer<frmNEWRec> self(this);
    exec();
    if (!self || cancelled())
        return std::nullopt;
    return BaseRecord{DX->text(), MGR->text(), Adr->text()};
}

bool frmNEWRec::cancelled() const
{
    return cmdcancel->property(TagProperty).toString().toInt() == 1;
}

void frmNEWRec::lowerCancelFlag()
{
    cmdcancel->setProperty(TagProperty, QStringLiteral("0"));
}

void frmNEWRec::Form_Load()
{
    DX->clear();
    MGR->clear();
    Adr->clear();
    emit loaded();
}

void frmNEWRec::Form_KeyDown(int KeyCode)
{
    if (KeyCode == KeyCodeEnter)
        Command1_Click();
}

void frmNEWRec::Command1_Click()
{
    // Text the file cannot hold is refused while the dialog still holds what was typed,
    // so that only the refused field needs typing again.
    const int bad = RecordFile::unencodableField({DX->text(), MGR->text(), Adr->text()});
    if (bad >= 0) {
        Messages::refuseUnencodable(this, bad);
        QLineEdit *const boxes[] = {DX, MGR, Adr};
        boxes[bad]->setFocus();
        return;
    }
    hide();
}

void frmNEWRec::cmdcancel_Click()
{
    cmdcancel->setProperty(TagProperty, QStringLiteral("1"));
    hide();
}

bool frmNEWRec::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int code = keyCode(static_cast<QKeyEvent *>(event));
        Form_KeyDown(code);
        // Enter has done its work; a button with the focus must not click on it as well.
        if (code == KeyCodeEnter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmNEWRec::keyPressEvent(QKeyEvent *event)
{
    // Keys that no control took. Enter gets here only when no control had the focus,
    // as the preview takes it from them; Esc does nothing, unlike in other dialogs.
    if (keyCode(event) == KeyCodeEnter)
        Form_KeyDown(KeyCodeEnter);
    event->accept();
}

void frmNEWRec::showEvent(QShowEvent *event)
{
    // The desktop places the window where it puts new ones; a dialog would centre itself.
    QWidget::showEvent(event);
}

void frmNEWRec::closeEvent(QCloseEvent *event)
{
    // Closed by the desktop's close key: the dialog has no close box, so this can only
    // mean the user wants out, as with "Cancel".
    if (isVisible())
        cmdcancel_Click();
    event->accept();
}
