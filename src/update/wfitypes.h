#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

namespace tessaly {

enum TWfiDateFormat : quint8 {
    wfidDFSDate = 0, // "February 28, 1999"
    wfidNone = 1,    // the date text is kept, never decoded
};

enum TWfiOption : quint8 {
    wfioAlwaysOverwrite = 0, // kept for the settings; the save dialog asks anyway
    wfioDisplayUI = 1,       // always set
    wfioDisplayReadMe = 2,   // offer the read-me before the download
    wfioRunUpdate = 3,       // offer to start the downloaded file
    wfioExitDuringUpdate = 4 // end the program once the update has started
};

// A set of TWfiOption, one bit per member, bit 0 first.
class TWfiOptions {
public:
    constexpr TWfiOptions() = default;
    constexpr TWfiOptions(std::initializer_list<TWfiOption> members)
    {
        for (TWfiOption m : members)
            m_bits = quint8(m_bits | (1u << m));
    }
    constexpr bool contains(TWfiOption m) const { return m_bits & (1u << m); }
    constexpr TWfiOptions with(TWfiOption m) const { return fromBits(quint8(m_bits | (1u << m))); }
    constexpr TWfiOptions without(TWfiOption m) const { return fromBits(quint8(m_bits & ~(1u << m))); }
    constexpr quint8 bits() const { return m_bits; }
    static constexpr TWfiOptions fromBits(quint8 bits)
    {
        TWfiOptions o;
        o.m_bits = bits;
        return o;
    }
    friend constexpr bool operator==(TWfiOptions a, TWfiOptions b) { return a.m_bits == b.m_bits; }

private:
    quint8 m_bits = 0;
};

enum TWfiVersionFormat : quint8 {
    wfivBuildNumber = 0,  // dotted numbers, compared numerically
    wfivSimpleString = 1, // plain character order
};

// The names of the META tags to read from the version page. Names are
// compared exactly, letter case included; an empty name matches a tag line
// whose name is empty.
struct TWfiTags {
    QString AuthorTag;
    QString AuthorEMailTag;
    QString DateTag;
    QString DownloadTag;
    QString ProductNameTag;
    QString ReadMeTag;
    QString ReadMeExtTag;
    QString RedirectTag;
    QString RunParamsTag;
    QString VersionTag;

    bool allEmpty() const
    {
        return AuthorTag.isEmpty() && AuthorEMailTag.isEmpty() && DateTag.isEmpty() && DownloadTag.isEmpty() &&
               ProductNameTag.isEmpty() && ReadMeTag.isEmpty() && ReadMeExtTag.isEmpty() && RedirectTag.isEmpty() &&
               RunParamsTag.isEmpty() && VersionTag.isEmpty();
    }
};

// Progress of a download: the component, the body bytes received so far and
// the length the server announced (-1 when it announced none).
using TDownloadProgressEvent = std::function<void(QObject *Sender, qint64 BytesReceived, qint64 FileSize)>;

} // namespace tessaly
