#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

// The About box: the program's title and version, the maker's web page and e-mail links,
// and "OK". Modeless and without an owner; closing it deletes it.
class frmAbout : public QWidget
{
    Q_OBJECT

public:
    frmAbout();

    // Writes the caption, the version line and the title from the program's own data.
    void Form_Load();

    void cmdOK_Click();
    void Label5_Click();  // the web address
    void Label6_Click();  // the e-mail address

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;
    QWidget *Line1_1 = nullptr;
    QWidget *Line1_0 = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPixmap m_texture;
};
