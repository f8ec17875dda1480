#pragma once

#include "wfitypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pieces of the web update that need no network and no window: reading
// the version page, the date, the version order, file names and counts.

namespace tessaly {

// What one version page says. ProductDate counts days since 30 December
// 1899 (0: no date).
struct TWfiPageValues {
    QString ProductName;
    QString ProductReadMe;
    QString ProductReadMeExt;
    QString ProductVersion;
    QString ProductDateStr;
    QString ProductAuthor;
    QString ProductAuthorEMail;
    QString DownloadURL;
    QString RedirectURL;
    QString RunParams;
    double ProductDate = 0;
};

// The body as text lines, broken at CR, LF or CR LF. UTF-8 when it is valid
// UTF-8, else read byte for byte as Latin-1.
QStringList SplitPageLines(const QByteArray &body);

// Reads the tag lines in order; a later line with the same name wins. Then
// decodes the date, which raises ConvertError for a date text that does not
// fit the format.
TWfiPageValues ParseInfoPage(const QStringList &lines, const TWfiTags &tags, TWfiDateFormat dateFormat);

// "February 28, 1999", "Feb 5, 1999" -> days since 30 December 1899.
// Raises ConvertError when the month, day or year does not read.
double DecodeDfsDate(const QString &text);

// The date-time count of a calendar date, and back.
double DateToDateTime(int year, int month, int day);

// The part of a URL after its last "/", without any folder part (after the
// last backslash or colon), never "." or ".."; at most 1000 characters.
QString LastPathSegment(const QString &url);

// True when server is newer than current.
bool IsNewerBuildNumber(const QString &current, const QString &server);
bool IsNewerSimpleString(const QString &current, const QString &server);

// 1234567 -> "1,234,567".
QString FormatThousands(qint64 value);

// An integer as the page's numbers are read: leading blanks, an optional
// sign, digits. Returns false for anything else.
bool ReadInteger(const QString &text, qint32 *value);

// Whether the file name of a path has an extension: a dot after the last
// folder separator ("name." counts, its extension being ".").
bool HasFileExtension(const QString &path);

// The save dialog's extension rule: a name without extension gets ".EXE"
// with the first filter entry (1-based) and ".ZIP" with the second.
QString ApplySaveExtension(const QString &path, int filterIndex);

} // namespace tessaly
