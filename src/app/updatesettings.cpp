/*
 * Gathers what the update component needs into one value, built afresh on each call. The key and
 * the page address come from build macros where these are defined, otherwise from the fallbacks
 * here.
 */
#include "updatesettings.h"

#include "branding/branding.h"
#include "branding/typeface.h"

#include <QFont>

namespace tessaly {

QString builtInUpdatePublicKey()
{
#ifdef TESSALY_UPDATE_PUBLIC_KEY
    // The macro must expand to a quoted literal, because QStringLiteral builds the string at
    // compile time.
    return QStringLiteral(TESSALY_UPDATE_PUBLIC_KEY);
#else
    return {};
#endif
}

QString builtInUpdateHomeUrl()
{
#ifdef TESSALY_UPDATE_HOME_URL
    return QStringLiteral(TESSALY_UPDATE_HOME_URL);
#else
    return kProductPage;
#endif
}

UpdateSettings programUpdateSettings()
{
    UpdateSettings settings;
    settings.currentVersion = kAppVersion;
    settings.homeUrl = builtInUpdateHomeUrl();
    // A reference, so the names set below land in the returned settings.
    PageTags &tags = settings.tags;
    tags.author = QStringLiteral("author");
    tags.authorEmail = QStringLiteral("email");
    tags.date = QStringLiteral("date");
    tags.download = QStringLiteral("url");
    tags.productName = QStringLiteral("name");
    tags.readMe = QStringLiteral("readme");
    // Emptied explicitly, so that no default from PageTags can remain.
    tags.readMeExt.clear();
    tags.redirect = QStringLiteral("redirect");
    tags.runParams = QStringLiteral("runparams");
    tags.version = QStringLiteral("version");
    settings.options = {UpdateOption::DisplayUi, UpdateOption::DisplayReadMe, UpdateOption::RunUpdate,
                        UpdateOption::ExitDuringUpdate};
    settings.uiFont = programFont();
    settings.publicKey = builtInUpdatePublicKey();
    return settings;
}

} // namespace tessaly
