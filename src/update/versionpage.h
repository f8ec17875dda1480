#pragma once

// Reading the version page: its lines, its tags, its date, and the order of
// the versions it announces. No network and no window.

#include "updatetypes.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace tessaly {

// The body as text lines, broken at CR, LF or CR LF. UTF-8 when it is valid
// UTF-8, else read byte for byte as Latin-1.
QStringList splitPageLines(const QByteArray &body);

// Reads the tag lines in order; a later line with the same name wins. The
// date text is kept as it stands (date stays null).
VersionPage readPageValues(const QStringList &lines, const PageTags &tags);

// The date of a page's date text: null for no text or DateFormat::None.
// Raises ConvertError for a text that does not fit the format.
QDate pageDate(const QString &dateText, DateFormat format);

// readPageValues, then the date decoded by pageDate.
VersionPage parseVersionPage(const QStringList &lines, const PageTags &tags, DateFormat format);

// "February 28, 1999", "Feb 5, 1999" -> 28 February 1999, 5 February 1999.
// Raises ConvertError when the month, day or year does not read.
QDate decodeMonthDayYear(const QString &text);

// True when server is newer than current.
bool isNewerBuildNumber(const QString &current, const QString &server);
bool isNewerSimpleString(const QString &current, const QString &server);

// An integer as the page's numbers are read: leading blanks, an optional
// sign, digits. Returns false for anything else.
bool readInteger(const QString &text, qint32 *value);

} // namespace tessaly
