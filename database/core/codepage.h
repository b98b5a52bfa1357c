#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251, the code page of the record files. A table of our own rather than Qt's
// converter: it is exact, works on every Qt build, and maps every byte to a character
// and back (the unassigned 0x98 stands for U+0098), so no byte of a file is ever lost.
namespace CodePage {

QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// Appends the encoded text to out. Returns false, and appends nothing, when the text
// holds a character the code page cannot hold.
bool encodeAppend(const QString &text, QByteArray &out);

bool canEncode(const QString &text);

// The character's capital as the code page sees it: characters the code page cannot
// hold are left as they are.
QChar toUpper(QChar ch);

} // namespace CodePage
