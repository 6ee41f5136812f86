/*
 * Writes Qt values to a stream as text, through overloads that GoogleTest finds by
 * argument-dependent lookup.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable GoogleTest failure messages for Qt types.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    // Index 0 gets no comma, so a and b print as {"a", "b"}.
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}
inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ')';
}
