#pragma once

#include <QWidget>

class QLabel;
class frmMain;

// The "Please wait ..." window of the import. The merge only hides it; a click on it
// brings the main window to the front and closes it.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(frmMain *main);

    // Shows the window and returns once it is on the screen and painted: the read that
    // follows holds the thread, and the window must not wait for it to be drawn.
    void showPainted();

    void Form_Click();
    void Label1_Click();

    // True once a click has closed the window; it is deleted when the event loop next
    // runs, and must not be shown again before that.
    bool isUnloading() const { return m_unloading; }

    QWidget *Shape1 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    frmMain *m_main;
    bool m_unloading = false;
};
