// The version-page parser, on the page body as it comes from the server.
//
// Input: one byte choosing the date format, then the body.
//
// Properties: nothing crashes (a date that does not read is a conversion
// error, as the update check reports it); no value is longer than the 999
// characters that fit before a quote in the scan; no line holds a line
// break; the file names taken from the addresses are plain names, never a
// path, "." or "..", and at most 1000 characters; the version order is a
// strict order.

#include "fuzzcheck.h"

#include "arith/converterror.h"
#include "branding/branding.h"
#include "update/infopage.h"
#include "update/webfileinfo.h"

#include <QGuiApplication>

using namespace tessaly;

namespace {

// The program's own tag names, as the update component is set up.
const TWfiTags &programTags()
{
    static const TWfiTags tags = [] {
        TWebFileInfo info;
        ApplyTessalySettings(info);
        return info.InfoTags();
    }();
    return tags;
}

TWfiTags tagsFor(bool readMeExtension)
{
    TWfiTags tags = programTags();
    // The program reads no extension tag; one of its own reaches that path.
    if (readMeExtension)
        tags.ReadMeExtTag = QStringLiteral("readmeext");
    return tags;
}

void checkFileName(const QString &url)
{
    const QString name = LastPathSegment(url);
    FUZZ_CHECK(name.size() <= 1000, QStringLiteral("a name of %1 characters").arg(name.size()));
    FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')),
               QStringLiteral("'%1' from '%2' is a path").arg(name, url));
    FUZZ_CHECK(name != QLatin1String(".") && name != QLatin1String(".."),
               QStringLiteral("'%1' from '%2' names a folder").arg(name, url));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The update component's settings name a font.
    fuzz::startApplication<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::InputReader in(data, size);
    const std::uint8_t choice = in.byte();
    const TWfiDateFormat dateFormat = choice & 1 ? wfidNone : wfidDFSDate;
    const QByteArray body = in.rest();

    const QStringList lines = SplitPageLines(body);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), line);

    TWfiPageValues page;
    try {
        page = ParseInfoPage(lines, tagsFor(choice & 2), dateFormat);
    } catch (const ConvertError &) {
        // The date did not read; the values before it are not used then.
        return 0;
    }

    for (const QString *value : {&page.ProductName, &page.ProductReadMe, &page.ProductReadMeExt, &page.ProductVersion,
                                 &page.ProductDateStr, &page.ProductAuthor, &page.ProductAuthorEMail,
                                 &page.DownloadURL, &page.RedirectURL, &page.RunParams})
        FUZZ_CHECK(value->size() < 1000, QStringLiteral("a value of %1 characters").arg(value->size()));
    FUZZ_CHECK(dateFormat == wfidDFSDate || page.ProductDate == 0, QString::number(page.ProductDate));

    checkFileName(page.DownloadURL);
    checkFileName(page.ProductReadMeExt);
    checkFileName(page.ProductReadMe);

    // Never both newer than the other, never newer than itself; the program's
    // own version on one side, as the update check compares.
    const QString &current = kAppVersion;
    const QString &server = page.ProductVersion;
    FUZZ_CHECK(!(IsNewerBuildNumber(current, server) && IsNewerBuildNumber(server, current)), server);
    FUZZ_CHECK(!IsNewerBuildNumber(server, server), server);
    FUZZ_CHECK(!(IsNewerSimpleString(current, server) && IsNewerSimpleString(server, current)), server);
    return 0;
}
