#pragma once

// The values the update component works with: its options, the names of the
// tags it reads and what one version page says.

#include <QDate>
#include <QFlags>
#include <QObject>
#include <QString>

#include <functional>

namespace tessaly {

enum class DateFormat : quint8 {
    MonthDayYear = 0, // "February 28, 1999"
    None = 1,         // the date text is kept, never decoded
};

enum class VersionFormat : quint8 {
    BuildNumber = 0,  // dotted numbers, compared numerically
    SimpleString = 1, // plain character order
};

// The update's options.
enum class UpdateOption : quint8 {
    DisplayUi = 0x01,       // always set
    DisplayReadMe = 0x02,   // offer the read-me before the download
    RunUpdate = 0x04,       // offer to start the downloaded file
    ExitDuringUpdate = 0x08 // end the program once the update has started
};
Q_DECLARE_FLAGS(UpdateOptions, UpdateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(UpdateOptions)

// The names of the META tags to read from the version page. Names are
// compared exactly, letter case included; an empty name matches a tag line
// whose name is empty.
struct PageTags {
    QString author;
    QString authorEmail;
    QString date;
    QString download;
    QString productName;
    QString readMe;
    QString readMeExt;
    QString redirect;
    QString runParams;
    QString version;

    bool allEmpty() const
    {
        return author.isEmpty() && authorEmail.isEmpty() && date.isEmpty() && download.isEmpty() &&
               productName.isEmpty() && readMe.isEmpty() && readMeExt.isEmpty() && redirect.isEmpty() &&
               runParams.isEmpty() && version.isEmpty();
    }
};

// What one version page says: the value of each tag, and the date text
// decoded (null: no date, or not decoded).
struct VersionPage {
    QString productName;
    QString readMe;    // plain-text read-me, shown in a window
    QString readMeExt; // read-me document, opened in its own program
    QString version;
    QString dateText;
    QString author;
    QString authorEmail;
    QString downloadUrl;
    QString redirectUrl;
    QString runParams;
    QDate date;
};

// Progress of a download: the component, the body bytes received so far and
// the length the server announced (-1 when it announced none).
using DownloadProgressHandler = std::function<void(QObject *sender, qint64 bytesReceived, qint64 fileSize)>;

} // namespace tessaly
