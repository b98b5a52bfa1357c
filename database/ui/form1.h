#pragma once

#include <QWidget>

class QLabel;

// Form1: the wait window of the import.
// It says "Please wait ..." while the import file is read and merged. The merge only hides
// it; a click on it brings the main window to the front and closes it.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    Form1();

    void Form_Click();
    void Label1_Click();

    // True once a click has closed the window; it is deleted when the event loop next
    // runs, and must not be shown again before that.
    bool isUnloading() const { return m_unloading; }

signals:
    // A click, before the window closes: the main window comes to the front.
    void clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *Shape1 = nullptr;
    QLabel *Label1 = nullptr;
    bool m_unloading = false;
};
