#pragma once

#include <QString>

namespace tessaly {

// Who the program is and where its maker can be reached, in one place. The
// maker's real addresses are not known to us, so they live under a reserved
// example domain.
inline const QString kAppTitle = QStringLiteral("Tessaly");
inline const QString kAppVersion = QStringLiteral("1.6.07");
inline const QString kMainCaption = kAppTitle + QLatin1Char(' ') + kAppVersion;
inline const QString kMakerName = QStringLiteral("Orvanta Software");

inline const QString kMakerSite = QStringLiteral("https://www.orvanta.example/");
inline const QString kProductPage = kMakerSite + QStringLiteral("Vendax/Vendax.htm");
inline const QString kSuggestionPage = kMakerSite + QStringLiteral("suggest.htm");
inline const QString kSupportMail = QStringLiteral("support@orvanta.example");
inline const QString kSuggestionMail = QStringLiteral("suggestions@orvanta.example");
inline const QString kCommentsMail = QStringLiteral("comments@orvanta.example");

// The settings file beside the program keeps the name it has always had, so
// an older installation's values are found.
inline const QString kSettingsFileName = QStringLiteral("Vendax.Ini");

} // namespace tessaly
