/*
 * A hidden tool window that reads an import file into a record store of its own and shows the
 * current record in three read-only boxes. Form_Load empties the store, reads up to the record
 * limit, and selects record 0 only when the read succeeded and found records.
 */
#include "form2.h"

#include "constants.h"
#include "look.h"

#include <QLineEdit>

Form2::Form2()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setFont(Look::windowFont());
    QLineEdit **boxes[] = {&txtDX, &txtMGR, &txtadr};
    const char *names[] = {"txtDX", "txtMGR", "txtadr"};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->setReadOnly(true);
        Look::makeUnlimited(box);
        *boxes[i] = box;
    }
}

RecordFile::ReadResult Form2::Form_Load(const QString &path)
{
    // Emptying the store first drops any records of an earlier import before this read begins.
    m_store.assign({});
    // The merge takes no record past the limit: the rest of the file is not even read.
    RecordFile::ReadResult result = m_store.load(path, Kez::RecordLimit, RecordFile::Beyond::Skip);
    if (result.status != RecordFile::ReadResult::Ok)
        return result;
    // A readable file with no records counts as Empty, so the caller can tell it apart from a read
    // error.
    if (m_store.isEmpty()) {
        result.status = RecordFile::ReadResult::Empty;
        return result;
    }
    selectRecord(0);
    return result;
}

void Form2::selectRecord(int index)
{
    m_store.setListIndex(index);
    sbGetTXT();
}

void Form2::sbGetTXT()
{
    const BaseRecord &r = m_store.current();
    txtDX->setText(r.DX);
    txtMGR->setText(r.MGR);
    txtadr->setText(r.Adr);
}
