#pragma once

#include "recordlists.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

class frmAbout;
class frmImport;
class frmNEWRec;
class Form1;
class Form2;

// The main window: one record at a time, browsing, search, edit in place, and the buttons
// that change the database. It owns the record store for the life of the program; every
// change rewrites Mainbase.dat and reloads the store from it.
class frmMain : public QWidget
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load: reads the stored position and the database. Called directly it is the
    // reload that ends every change. Returns false only when the first load of the run
    // cannot read the database (the program then ends); a reload that cannot read it
    // keeps the store (or takes what the last rewrite wrote), writes nothing and tells
    // the user why.
    bool Form_Load();

    // Writes the main window's left and top edges to the settings.
    void storePosition();

    // Replaces Mainbase.dat with content. On failure the file and the store stay as they
    // were, the user is told why, and false comes back.
    bool rewriteDatabase(const QByteArray &content);

    // True when the bytes of a change were built; otherwise tells the user why not.
    bool changeBuilt(RecordLists::Built built, int badField = -1);

    RecordLists &store() { return m_store; }
    const QString &databasePath() const { return m_databasePath; }

    // The selection step: makes the record current and shows it.
    void selectRecord(int index);

    // The hit list of the last search: record positions, ascending, and the current hit
    // (-1 when the list is empty).
    const QVector<int> &recnum() const { return m_recnum; }
    int recnumIndex() const { return m_recnumIndex; }

    void setSplash(QWidget *splash) { m_splash = splash; }

    // Windows that the main window opens; null until first used.
    frmImport *importDialog() const;
    Form1 *waitWindow() const;
    Form2 *readerWindow() const;

    // Record display and browsing.
    void sbGetTXT();
    void tmrRecCount_Timer();
    void Command3_Click();  // "<<"
    void Command1_Click();  // "<"
    void Command2_Click();  // ">"
    void Command4_Click();  // ">>"

    // Search.
    void cmdenter_Click();
    void cmdNEXT_Click();
    void cmdBACK_Click();

    // Edit in place.
    void cmdEoR_Click();
    void cmdcancel_Click();
    // The rewrite step of "Save"; false when nothing was written.
    bool Command5_Click();
    void sbNonEn();
    void sbEn();

    // Adding, deleting, clearing.
    void Command6_Click();
    void Command7_Click();
    void cmdDelAll_Click();
    // What "Add new" does once the dialog has returned with a record, and "Delete" once
    // confirmed on a base of more than one record. False when nothing was changed.
    bool addRecord(const BaseRecord &record);
    bool deleteCurrentRecord();

    // Import.
    void Command8_Click();
    void tmr1_Timer();
    Form1 *loadWaitWindow();    // an earlier wait window that is only hidden is used again
    Form2 *loadReaderWindow();  // always a fresh reader, in place of any earlier one
    void unloadReaderWindow();

    // Links and the help menu.
    void cmdUpdate_Click();
    void cmdhelp_Click();
    void Mail_Click();
    void Mail_MouseMove();
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame3_Click();
    void mnuAbout_Click();
    void mnuHelp_Click();

protected:
    void closeEvent(QCloseEvent *event) override;  // QueryUnload
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void selectHit();
    void moveToStoredPosition();
    void lockRecordBoxes(bool locked);
    void enableRecordActions(bool enabled);
    // The steps of the import dialog's "Ok" after it has hidden itself: the wait window,
    // the reader, the import-pending flag and the merge timer.
    void importChosenFile(const QString &path);
    // A click on the wait window brings this window to the front where it stands.
    void returnFromWaitWindow();

    // Controls, named as the program has always named them.
    QGroupBox *Frame2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtText = nullptr;
    QPushButton *cmdenter = nullptr;
    QPushButton *cmdBACK = nullptr;
    QPushButton *cmdNEXT = nullptr;

    QLabel *lblDX = nullptr;
    QLineEdit *txtDX = nullptr;
    QLabel *lblMGR = nullptr;
    QLineEdit *txtMGR = nullptr;
    QLabel *lbladdress = nullptr;
    QLineEdit *txtadr = nullptr;

    QGroupBox *Frame3 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QWidget *Shape1_0 = nullptr;
    QWidget *Shape1_1 = nullptr;

    QGroupBox *Frame1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *cmdEoR = nullptr;
    QPushButton *cmdcancel = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *cmdhelp = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *cmdDelAll = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *Command5 = nullptr;

    QLabel *Mail = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblRecCount = nullptr;
    QLabel *lbltotal = nullptr;

    QTimer *tmr1 = nullptr;

    QMenu *helpmnu = nullptr;
    QAction *mnuAbout = nullptr;
    QAction *mnudefis = nullptr;
    QAction *mnuHelp = nullptr;

    QVector<int> m_recnum;
    int m_recnumIndex = -1;

    RecordLists m_store;
    QString m_databasePath;
    QByteArray m_written;  // what the last rewrite wrote, until the reload after it
    QPointer<QWidget> m_splash;

    QPointer<frmNEWRec> m_frmNEWRec;
    QPointer<frmImport> m_frmImport;
    QPointer<Form1> m_form1;
    QPointer<Form2> m_form2;
    QPointer<frmAbout> m_frmAbout;
};
