#pragma once

#include <QString>

namespace tessaly {

// What the main window's error recovery tells the user. The line breaks are
// the message box's own pairs, kept as the window has always shown them.
inline const QString kArithmeticMessage = QStringLiteral(
    "Valid results cannot be calculated using\n\rthe variables you have entered.\n\r\n\r"
    "Please try again with reasonable values.");
inline const QString kUnidentifiedMessage = QStringLiteral("An unidentified error has occurred.");

} // namespace tessaly
