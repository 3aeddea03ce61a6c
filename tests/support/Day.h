#pragma once
// A day as the tests write it.

#include <QDate>
#include <QString>

namespace testdb {

// The day of a dd.MM.yyyy text.
inline QDate D(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

} // namespace testdb
