#pragma once

#include <QPixmap>
#include <QWidget>

class GraphicalButton;
class QLabel;

// The help program's only window: three buttons that each put one help page into the
// picture box, and "Close". The window has no close box, so "Close" is the way out.
class frmMain : public QWidget
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);

private:
    void Form_Load();
    void cmdmain_Click();
    void cmdadd_Click();
    void cmdimport_Click();
    void cmdclose_Click();

    QWidget *Shape1;
    GraphicalButton *cmdmain;
    GraphicalButton *cmdadd;
    GraphicalButton *cmdimport;
    GraphicalButton *cmdclose;
    QLabel *picCont;

    // The three pages, held out of sight until a button shows one of them in picCont.
    QPixmap picmain;
    QPixmap picnewrec;
    QPixmap picImport;
};
