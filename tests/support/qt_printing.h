#pragma once
// Readable failure messages for the Qt values tests compare. GoogleTest finds
// these by argument-dependent lookup, so they live beside Qt's own types.

#include <QPoint>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
