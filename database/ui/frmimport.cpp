#include "frmimport.h"

#include "constants.h"
#include "controls.h"
#include "drives.h"
#include "look.h"
#include "messages.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

const QString frmImport::File1Pattern = QStringLiteral("*.kez");

namespace {

const QColor kDialogGrey(230, 231, 232);
const QColor kListPaper(254, 253, 245);
const QColor kListInk(0, 0, 192);

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// The folder list shows the path as a little tree: each folder one step further in.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        o.rect.setLeft(o.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, o, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.rwidth() += indent(index);
        return s;
    }

private:
    static int indent(const QModelIndex &index) { return 8 * index.data(kLevelRole).toInt(); }
};

// A folder the lists can stand at: one that exists and can be listed.
bool canOpenFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// A drive is ready when a volume is still mounted at its root and the root can be opened.
bool driveReady(const QString &root)
{
    return Drives::list().contains(root) && canOpenFolder(root);
}

} // namespace

frmImport::frmImport()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmImport"));
    setFont(Look::windowFont());
    setAttribute(Qt::WA_DeleteOnClose);  // every close unloads the dialog, with its flag
    setWindowTitle(QStringLiteral("Import... - [ %1 ]").arg(Kez::AppTitle));
    setFixedSize(Look::twips(5115), Look::twips(4335));
    Look::setBackground(this, kDialogGrey);

    Label1 = Controls::makeLabel(this, "Label1", QStringLiteral("Source file :"));
    Look::setTextColor(Label1, Qt::black);
    Look::placeTwips(Label1, 120, 120, 840, 195);
    Label1->adjustSize();

    txtSource = new QLineEdit(QStringLiteral("*.kez"), this);
    txtSource->setObjectName(QStringLiteral("txtSource"));
    Look::makeUnlimited(txtSource);
    Look::setBoxColor(txtSource, Qt::white);
    Look::setTextColor(txtSource, Qt::black);
    Look::placeTwips(txtSource, 1320, 120, 3735, 285);

    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setItemDelegate(new IndentDelegate(Dir1));
    Look::placeTwips(Dir1, 120, 480, 2295, 3240);

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    Look::placeTwips(File1, 2520, 480, 2535, 3210);

    for (QListWidget *list : {Dir1, File1}) {
        Look::setBoxColor(list, kListPaper);
        Look::setTextColor(list, kListInk);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Look::setBoxColor(Drive1, Qt::white);
    Look::placeTwips(Drive1, 120, 3840, 1215, 315);

    cmdcancel = Controls::makeButton(this, "cmdcancel", QStringLiteral("Cancel"), kDialogGrey);
    Look::placeTwips(cmdcancel, 1680, 3840, 1695, 375);
    Command1 = Controls::makeButton(this, "Command1", QStringLiteral("Ok"), kDialogGrey);
    Look::placeTwips(Command1, 3360, 3840, 1695, 375);
    // No button is a default one: Enter is the dialog's own key.
    for (QPushButton *b : {cmdcancel, Command1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    TAGnum = Controls::makeLabel(this, "TAGnum", QStringLiteral("0"));
    Look::placeTwips(TAGnum, -4800, 720, 1215, 495);
    TAGnum->setVisible(false);

    setTabOrder(txtSource, Drive1);
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, Command1);
    setTabOrder(Command1, cmdcancel);

    // Key preview: the dialog sees every key before the control that has the focus.
    for (QWidget *w : {static_cast<QWidget *>(txtSource), static_cast<QWidget *>(Drive1),
                       static_cast<QWidget *>(Dir1), static_cast<QWidget *>(File1),
                       static_cast<QWidget *>(Command1), static_cast<QWidget *>(cmdcancel)})
        w->installEventFilter(this);

    // The dialog opens where the process stands, as the platform's file lists do.
    fillDrives();
    const QString start = QDir::currentPath();
    const QString folder = canOpenFolder(start) ? start : QDir::rootPath();
    m_dir1Path = QDir::cleanPath(folder);
    fillFolders();
    showDriveOf(m_dir1Path);
    Dir1_Change();

    connect(Drive1, &QComboBox::currentIndexChanged, this, &frmImport::Drive1_Change);
    connect(Dir1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        setDir1Path(item->data(kPathRole).toString());
    });
    // A click selects; a click on the file already selected counts too, so that a box
    // emptied by hand fills again.
    connect(File1, &QListWidget::itemSelectionChanged, this, &frmImport::File1_Click);
    connect(File1, &QListWidget::itemClicked, this, &frmImport::File1_Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, &frmImport::File1_DblClick);
    connect(Command1, &QPushButton::clicked, this, &frmImport::Command1_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmImport::cmdcancel_Click);

    txtSource->setFocus();
    Form_Load();
}

void frmImport::Form_Load()
{
    setImportPending(false);
}

void frmImport::setImportPending(bool pending)
{
    m_importPending = pending;
    TAGnum->setText(pending ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- The drive, folder and file lists ---------------------------------------------------

void frmImport::fillDrives()
{
    const QSignalBlocker quiet(Drive1);
    Drive1->clear();
    for (const QString &root : Drives::list()) {
        if (canOpenFolder(root))
            Drive1->addItem(root, root);
    }
}

// Shows in the drive list the volume a folder lies on, without a change of its own.
void frmImport::showDriveOf(const QString &path)
{
    const QString root = Drives::of(path);
    const QSignalBlocker quiet(Drive1);
    int index = Drive1->findData(root);
    if (index < 0 && !root.isEmpty()) {
        Drive1->addItem(root, root);
        index = Drive1->count() - 1;
    }
    Drive1->setCurrentIndex(index);
}

void frmImport::fillFolders()
{
    QStringList chain;
    QDir dir(m_dir1Path);
    chain.prepend(dir.absolutePath());
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());

    Dir1->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int level = 0; level < chain.size(); ++level) {
        const QString &path = chain.at(level);
        const QString name = level == 0 ? path : QFileInfo(path).fileName();
        auto *item = new QListWidgetItem(open, name, Dir1);
        item->setData(kPathRole, path);
        item->setData(kLevelRole, level);
    }
    Dir1->setCurrentRow(int(chain.size()) - 1);

    const QFileInfoList subfolders = QDir(m_dir1Path).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : subfolders) {
        auto *item = new QListWidgetItem(closed, f.fileName(), Dir1);
        item->setData(kPathRole, f.absoluteFilePath());
        item->setData(kLevelRole, int(chain.size()));
    }
}

void frmImport::setDir1Path(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (!canOpenFolder(folder)) {
        Messages::attention(this, QStringLiteral("The folder\n%1\ncannot be opened.")
                                      .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    m_dir1Path = folder;
    fillFolders();
    showDriveOf(folder);
    Dir1_Change();
}

void frmImport::setFile1Path(const QString &path)
{
    m_file1Path = path;
    const QSignalBlocker quiet(File1);
    File1->clear();
    File1->addItems(QDir(path).entryList({File1Pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void frmImport::Drive1_Change()
{
    const QString root = Drive1->currentData().toString();
    if (!driveReady(root)) {
        // The lists stay where they were, and so does the drive list.
        showDriveOf(m_dir1Path);
        Messages::attention(this, QStringLiteral("The drive %1 is not ready.")
                                      .arg(QDir::toNativeSeparators(root)));
        return;
    }
    setDir1Path(root);
}

void frmImport::Dir1_Change()
{
    setFile1Path(m_dir1Path);
}

void frmImport::File1_Click()
{
    const QList<QListWidgetItem *> selected = File1->selectedItems();
    if (selected.isEmpty())
        return;
    // Joined as they are: at the root the folder already ends in the separator, and the
    // system reads the doubled one as one.
    txtSource->setText(m_file1Path + QLatin1Char('/') + selected.first()->text());
}

void frmImport::File1_DblClick()
{
    Command1_Click();
}

// ---- Keys ---------------------------------------------------------------------------------

void frmImport::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    if (KeyCode == 13)
        Command1_Click();
}

bool frmImport::previewKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    Form_KeyDown(enter ? 13 : escape ? 27 : key, shift);
    if (escape) {
        cmdcancel->click();  // the cancel button answers Esc
        return true;
    }
    // Enter has done its work: passed on, a list would take it for a second "Ok".
    return enter;
}

bool frmImport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && previewKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void frmImport::keyPressEvent(QKeyEvent *event)
{
    if (!previewKey(event))
        QWidget::keyPressEvent(event);
}

// ---- Ok and Cancel ------------------------------------------------------------------------

void frmImport::Command1_Click()
{
    const QString path = txtSource->text();
    if (path.isEmpty()) {
        Messages::attention(this, QStringLiteral("Please choose file to import."),
                            QMessageBox::Information);
        return;
    }
    hide();
    emit sourceChosen(path);
}

void frmImport::cmdcancel_Click()
{
    close();
}
