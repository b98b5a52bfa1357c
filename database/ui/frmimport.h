#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The import dialog: the user picks a record file, and "Ok" hands its path to the main
// window, which has it read and starts the merge. It does not block the main window.
// Every "Import" builds a fresh one; after "Ok" it stays, hidden, holding the
// import-pending flag until the next "Import".
class frmImport : public QWidget
{
    Q_OBJECT

public:
    frmImport();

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

    // The import-pending flag: up from "Ok" until the merge. The hidden label TAGnum
    // shows it as "1" or "0".
    bool importPending() const { return m_importPending; }
    void setImportPending(bool pending);

    static const QString File1Pattern;

signals:
    // "Ok" with a source path, once the dialog has hidden itself.
    void sourceChosen(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool previewKey(QKeyEvent *event);
    void fillDrives();
    void showDriveOf(const QString &path);
    void fillFolders();
    void setFile1Path(const QString &path);

    QLabel *Label1 = nullptr;
    QLineEdit *txtSource = nullptr;
    QListWidget *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    QComboBox *Drive1 = nullptr;
    QPushButton *cmdcancel = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *TAGnum = nullptr;

    bool m_importPending = false;
    QString m_dir1Path;
    QString m_file1Path;
};
