#pragma once

// What a user does in the program's dialogs: answering the new-record dialog of "Add
// new", and choosing an import file in the import dialog.

#include "kezfixture.h"
#include "userinput.h"

#include "frmimport.h"
#include "frmnewrec.h"

#include <QListWidget>

#include <functional>
#include <memory>

namespace UserDialogs {

// What the new-record dialog showed when it opened.
struct DialogSeen
{
    bool shown = false;
    QString texts;           // the three boxes joined by '|'
    QString tag;             // the cancel flag
    Qt::CursorShape mainCursor = Qt::ArrowCursor;
    bool stillOpen = false;  // set by an answer that expects the dialog to stay open
};

using DialogAnswer = std::function<void(frmNEWRec *, DialogSeen &)>;

// The new-record dialog's three boxes joined by '|'.
inline QString newRecordTexts(const frmNEWRec *d)
{
    return Fixture::box(d, "DX")->text() + '|' + Fixture::box(d, "MGR")->text() + '|'
           + Fixture::box(d, "Adr")->text();
}

// Answers the next showing of the new-record dialog, recording what it showed first.
inline std::shared_ptr<DialogSeen> answerNewRecord(frmMain *main, DialogAnswer answer)
{
    auto seen = std::make_shared<DialogSeen>();
    QPointer<frmMain> watchedMain(main);
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=]() {
        auto *d = qobject_cast<frmNEWRec *>(QApplication::activeModalWidget());
        if (!d)
            return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->texts = newRecordTexts(d);
        seen->tag = Fixture::button(d, "cmdcancel")->property("Tag").toString();
        if (watchedMain)
            seen->mainCursor = watchedMain->cursor().shape();
        answer(d, *seen);
    });
    timer->start();
    return seen;
}

inline DialogAnswer typeAndOk(const QString &dx, const QString &mgr = {}, const QString &adr = {})
{
    return [=](frmNEWRec *d, DialogSeen &) {
        UserInput::type(Fixture::box(d, "DX"), dx);
        UserInput::type(Fixture::box(d, "MGR"), mgr);
        UserInput::type(Fixture::box(d, "Adr"), adr);
        QTest::mouseClick(Fixture::button(d, "Command1"), Qt::LeftButton);
    };
}

// A folder of import files, made the process's current folder so that the dialog
// opens in it, for as long as it lives.
class ImportFolder
{
public:
    ImportFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ImportFolder() { QDir::setCurrent(m_previous); }
    ImportFolder(const ImportFolder &) = delete;
    ImportFolder &operator=(const ImportFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        if (!Fixture::writeFile(file(name), bytes))
            qFatal("cannot write an import file");
        return file(name);
    }
    QString write(const QString &name, const QVector<BaseRecord> &records) const
    {
        return write(name, Fixture::fileBytes(records));
    }
    QString mkdir(const QString &name) const
    {
        QDir(m_dir.path()).mkpath(name);
        return file(name);
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

inline QListWidgetItem *itemNamed(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

inline void clickItem(QListWidget *list, const QString &text)
{
    QListWidgetItem *item = itemNamed(list, text);
    QVERIFY2(item, qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline frmImport *openImport(frmMain *m)
{
    QTest::mouseClick(Fixture::button(m, "Command8"), Qt::LeftButton);
    return m->importDialog();
}

// Imports the file at the path, typed into the source box, with "Ok".
inline frmImport *importTyped(frmMain *m, const QString &path)
{
    frmImport *d = openImport(m);
    Fixture::box(d, "txtSource")->setFocus();
    UserInput::erase(Fixture::box(d, "txtSource"));
    QTest::keyClicks(Fixture::box(d, "txtSource"), path);
    QTest::mouseClick(Fixture::button(d, "Command1"), Qt::LeftButton);
    return d;
}

} // namespace UserDialogs
