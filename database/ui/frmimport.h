#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class frmMain;

// The import dialog: the user picks a record file, "Ok" has it read and starts the merge.
// It does not block the main window. Every "Import" builds a fresh one; after "Ok" it
// stays, hidden, holding the import-pending flag until the next "Import".
class frmImport : public QWidget
{
    Q_OBJECT

public:
    explicit frmImport(frmMain *main);

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();
    void Form_KeyDown(int KeyCode, int Shift);
    void Command1_Click();  // "Ok"
    void cmdcancel_Click();

    // The folder the folder list stands at, and the one the file list shows.
    QString dir1Path() const { return m_dir1Path; }
    QString file1Path() const { return m_file1Path; }
    // Moves the folder list, as a double-click on one of its folders does.
    void setDir1Path(const QString &path);

    static const QString File1Pattern;

    QLabel *Label1 = nullptr;
    QLineEdit *txtSource = nullptr;
    QListWidget *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    QComboBox *Drive1 = nullptr;
    QPushButton *cmdcancel = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *TAGnum = nullptr;  // the import-pending flag: "1" from "Ok" until the merge

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool previewKey(QKeyEvent *event);
    void fillDrives();
    void showDriveOf(const QString &path);
    void fillFolders();
    void setFile1Path(const QString &path);

    frmMain *m_main;
    QString m_dir1Path;
    QString m_file1Path;
};
