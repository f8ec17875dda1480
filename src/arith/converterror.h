#pragma once

#include <QString>

#include <stdexcept>

namespace tessaly {

// A text that does not convert to a number or a date. The message is the one
// the user sees from the parser, with the offending text quoted.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tessaly
