#pragma once

#include <QString>

#include <stdexcept>

namespace tessaly {

// A text that does not convert to a number or a date. The message is the one
// the user sees from the parser, with the offending text quoted. Inline, so
// that the arithmetic library itself still links nothing but the C++ library;
// whoever raises or reads it has Qt Core already.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tessaly
