#pragma once

// Answers the modal windows of a change as soon as each shows: the new-record dialog with
// a callsign and "Ok", a question with Yes, any other box with OK. Each message box is
// handed to a watcher first. The tests and the benchmarks share it.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class ModalAnswers : public QObject
{
public:
    explicit ModalAnswers(std::function<void(QMessageBox *)> watcher = {}, int pollMs = 10)
        : m_watcher(std::move(watcher))
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalAnswers::answer);
        m_poll.start(pollMs);
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answered)
            return;
        m_answered = modal;
        if (modal->objectName() == QStringLiteral("frmNEWRec")) {
            QTest::keyClicks(modal->findChild<QLineEdit *>(QStringLiteral("DX")), QStringLiteral("R0NEW"));
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        if (m_watcher)
            m_watcher(box);
        QAbstractButton *button = box->button(QMessageBox::Yes);
        if (!button)
            button = box->button(QMessageBox::Ok);
        button->click();
    }

    std::function<void(QMessageBox *)> m_watcher;
    QTimer m_poll;
    QPointer<QWidget> m_answered;
};
