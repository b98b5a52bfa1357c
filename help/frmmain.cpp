#include "frmmain.h"

#include "graphicalbutton.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>

namespace {

// Places come in twips, as the window was laid out; 15 twips make one pixel.
constexpr int twipsPerPixel = 15;

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / twipsPerPixel, top / twipsPerPixel,
                 width / twipsPerPixel, height / twipsPerPixel);
}

const QColor buttonGrey(224, 224, 224);
const QColor bandYellow(255, 252, 227);

void fillWith(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Help"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/help/images/help_icon.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/help/images/help_icon16.png"), QSize(16, 16));
    setWindowIcon(icon);
    fillWith(this, Qt::white);
    setFixedSize(twips(0, 0, 8505, 6375).size());
    // The classic 8-point dialog font, in pixels because the layout is in pixels. That face
    // is not on this system: a free one with the same metrics comes from the resources, so
    // the captions wrap the same on every machine.
    static const bool faceLoaded = [] {
        QFontDatabase::addApplicationFont(QStringLiteral(":/help/fonts/LiberationSans-Regular.ttf"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(faceLoaded);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    // Created first so that it lies behind the buttons; like a drawn shape it takes
    // no clicks.
    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twips(-120, 0, 8655, 615));
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    fillWith(Shape1, bandYellow);

    const auto makeButton = [this](const char *name, const QString &caption, const QRect &place) {
        auto *button = new GraphicalButton(caption, buttonGrey, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(place);
        // Enter presses the button that has the focus, as Space does.
        button->setAutoDefault(true);
        return button;
    };
    cmdmain = makeButton("cmdmain", QStringLiteral("Main window"), twips(0, 0, 975, 495));
    cmdadd = makeButton("cmdadd", QStringLiteral("New record window"), twips(960, 0, 975, 495));
    cmdimport = makeButton("cmdimport", QStringLiteral("Import window"), twips(1920, 0, 975, 495));
    cmdclose = makeButton("cmdclose", QStringLiteral("Close"), twips(7320, 0, 975, 375));

    picCont = new QLabel(this);
    picCont->setObjectName(QStringLiteral("picCont"));
    picCont->setGeometry(twips(0, 600, 8415, 5655));
    picCont->setFrameShape(QFrame::NoFrame);
    picCont->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picCont->setScaledContents(false);
    // A picture box takes the focus like any other control and is the last tab stop.
    picCont->setFocusPolicy(Qt::StrongFocus);
    fillWith(picCont, Qt::white);

    picmain.load(QStringLiteral(":/help/pages/main.png"));
    picnewrec.load(QStringLiteral(":/help/pages/newrec.png"));
    picImport.load(QStringLiteral(":/help/pages/import.png"));

    setTabOrder(cmdclose, cmdmain);
    setTabOrder(cmdmain, cmdadd);
    setTabOrder(cmdadd, cmdimport);
    setTabOrder(cmdimport, picCont);
    cmdclose->setFocus();

    connect(cmdmain, &QPushButton::clicked, this, &frmMain::cmdmain_Click);
    connect(cmdadd, &QPushButton::clicked, this, &frmMain::cmdadd_Click);
    connect(cmdimport, &QPushButton::clicked, this, &frmMain::cmdimport_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frmMain::cmdclose_Click);

    Form_Load();
}

void frmMain::Form_Load()
{
    picCont->setPixmap(picmain);
}

void frmMain::cmdmain_Click()
{
    picCont->setPixmap(picmain);
}

void frmMain::cmdadd_Click()
{
    picCont->setPixmap(picnewrec);
}

void frmMain::cmdimport_Click()
{
    picCont->setPixmap(picImport);
}

void frmMain::cmdclose_Click()
{
    // Closing first takes the window off the screen at once; quit() then ends the event
    // loop even if some other top-level window were still around.
    close();
    QCoreApplication::quit();
}
