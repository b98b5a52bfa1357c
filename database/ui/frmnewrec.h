#pragma once

#include "baserecord.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The new-record dialog of "Add new". It is created by the first "Add new" and afterwards
// only hidden and shown again; "Add new" fills, shows and reads it, nothing else does.
class frmNEWRec : public QDialog
{
    Q_OBJECT

public:
    frmNEWRec();

    // The showing of "Add new": empties the boxes, lowers the cancel flag and shows the
    // dialog modally. Returns the three boxes' text once it has hidden itself, or nothing
    // when it was cancelled or is gone.
    std::optional<BaseRecord> askRecord();

    // Empties the boxes and reports the load, upon which the main window stores its
    // position. Whoever creates the dialog runs it once, after connecting to loaded().
    void Form_Load();
    void Form_KeyDown(int KeyCode);
    void Command1_Click();   // "Ok"
    void cmdcancel_Click();  // "Cancel"

signals:
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The cancel flag, kept as the "Tag" property of cmdcancel: "0" while the showing
    // stands, "1" once it was cancelled.
    static const char *const TagProperty;
    bool cancelled() const;
    void lowerCancelFlag();

    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *DX = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *MGR = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Adr = nullptr;
    QWidget *Line1 = nullptr;
    QPushButton *cmdcancel = nullptr;
    QPushButton *Command1 = nullptr;
};
