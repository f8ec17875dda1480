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
#include "app/updatesettings.h"
#include "grid/numberformat.h"
#include "branding/branding.h"
#include "update/filenames.h"
#include "update/updatechecker.h"
#include "update/versionpage.h"

#include <QGuiApplication>

using namespace tessaly;

namespace {

// The program's own tag names, as the update component is set up.
const PageTags &programTags()
{
    static const PageTags tags = [] {
        UpdateChecker info;
        applyUpdateSettings(info);
        return info.tags();
    }();
    return tags;
}

PageTags tagsFor(bool readMeExtension)
{
    PageTags tags = programTags();
    // The program reads no extension tag; one of its own reaches that path.
    if (readMeExtension)
        tags.readMeExt = QStringLiteral("readmeext");
    return tags;
}

void checkFileName(const QString &url)
{
    const QString name = lastPathSegment(url);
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
    const DateFormat dateFormat = choice & 1 ? DateFormat::None : DateFormat::MonthDayYear;
    const QByteArray body = in.rest();

    const QStringList lines = splitPageLines(body);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), line);

    VersionPage page;
    try {
        page = parseVersionPage(lines, tagsFor(choice & 2), dateFormat);
    } catch (const ConvertError &) {
        // The date did not read; the values before it are not used then.
        return 0;
    }

    for (const QString *value : {&page.productName, &page.readMe, &page.readMeExt, &page.version,
                                 &page.dateText, &page.author, &page.authorEmail,
                                 &page.downloadUrl, &page.redirectUrl, &page.runParams})
        FUZZ_CHECK(value->size() < 1000, QStringLiteral("a value of %1 characters").arg(value->size()));
    FUZZ_CHECK(dateFormat == DateFormat::MonthDayYear || page.date.isNull(), page.date.toString(Qt::ISODate));

    checkFileName(page.downloadUrl);
    checkFileName(page.readMeExt);
    checkFileName(page.readMe);

    // Never both newer than the other, never newer than itself; the program's
    // own version on one side, as the update check compares.
    const QString &current = kAppVersion;
    const QString &server = page.version;
    FUZZ_CHECK(!(isNewerBuildNumber(current, server) && isNewerBuildNumber(server, current)), server);
    FUZZ_CHECK(!isNewerBuildNumber(server, server), server);
    FUZZ_CHECK(!(isNewerSimpleString(current, server) && isNewerSimpleString(server, current)), server);
    return 0;
}
