#pragma once

// The values the update component works with: its options, the names of the
// tags it reads and what one version page says.

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

namespace tessaly {

enum class DateFormat : quint8 {
    MonthDayYear = 0, // "February 28, 1999"
    None = 1,         // the date text is kept, never decoded
};

enum class VersionFormat : quint8 {
    BuildNumber = 0,  // dotted numbers, compared numerically
    SimpleString = 1, // plain character order
};

// A set of options, one bit per member, bit 0 first.
class UpdateOptions {
public:
    enum Option : quint8 {
        AlwaysOverwrite = 0, // kept for the settings; the save dialog asks anyway
        DisplayUi = 1,       // always set
        DisplayReadMe = 2,   // offer the read-me before the download
        RunUpdate = 3,       // offer to start the downloaded file
        ExitDuringUpdate = 4 // end the program once the update has started
    };

    constexpr UpdateOptions() = default;
    constexpr UpdateOptions(std::initializer_list<Option> members)
    {
        for (Option m : members)
            m_bits = quint8(m_bits | (1u << m));
    }
    constexpr bool contains(Option m) const { return m_bits & (1u << m); }
    constexpr UpdateOptions with(Option m) const { return fromBits(quint8(m_bits | (1u << m))); }
    constexpr UpdateOptions without(Option m) const { return fromBits(quint8(m_bits & ~(1u << m))); }
    constexpr quint8 bits() const { return m_bits; }
    static constexpr UpdateOptions fromBits(quint8 bits)
    {
        UpdateOptions o;
        o.m_bits = bits;
        return o;
    }
    friend constexpr bool operator==(UpdateOptions a, UpdateOptions b) { return a.m_bits == b.m_bits; }

private:
    quint8 m_bits = 0;
};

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
// decoded as days since 30 December 1899 (0: no date, or not decoded).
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
    double date = 0;
};

// Progress of a download: the component, the body bytes received so far and
// the length the server announced (-1 when it announced none).
using DownloadProgressHandler = std::function<void(QObject *sender, qint64 bytesReceived, qint64 fileSize)>;

} // namespace tessaly
