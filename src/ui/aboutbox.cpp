/*
 * Builds the About window by hand at fixed pixel positions, with no layout manager. The
 * constructor makes the panel, then the logo, the text lines and the two links as children of it,
 * and finally the close button; Qt's parent ownership deletes the children with the window.
 * textLine() sizes each line to its text, and later steps read those sizes, so a line must exist
 * before what is placed or widened by its measure.
 */
#include "aboutbox.h"

#include "urllabel.h"

#include "branding/branding.h"
#include "branding/logo.h"
#include "platform/windowstyle.h"

#include <QFrame>
#include <QLabel>
#include <QUrl>

#include <algorithm>

namespace tessaly {

namespace {
// A single-line text sized to itself, its top-left corner at the given point.
QLabel *textLine(QWidget *parent, const char *name, int x, int y, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Some texts begin with a space that only shifts them on screen; it is trimmed so that
    // assistive tools get the bare words.
    label->setAccessibleName(text.trimmed());
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    return label;
}

UrlLabel *link(QWidget *parent, const char *name, const QRect &geometry, const QString &caption,
                const QString &target, const QString &hint)
{
    auto *label = new UrlLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(caption);
    label->setAccessibleName(caption);
    label->setAccessibleDescription(hint.trimmed());
    label->setTarget(target);
    label->setStatusTip(hint);
    label->setGeometry(geometry);
    widenToText(label);
    return label;
}
} // namespace

// Static, because the constructor passes it to the base class before this object's own members
// exist.
QString AboutBox::caption() { return QStringLiteral("About ") + kAppTitle + QStringLiteral(", ") + kAppVersion; }

AboutBox::AboutBox(QWidget *parent) : InfoDialog(caption(), 416, 269, parent)
{
    setObjectName(QStringLiteral("AboutBox"));

    panel = makePanel(this, QRect(6, 6, 405, 227), caption());

    // The logo goes in first, so that the text lines are drawn over it.
    logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setAccessibleName(kMakerName + QStringLiteral(" logo"));
    logo->setGeometry(248, 65, 144, 155);
    logo->setPixmap(makerLogoPicture());

    makerLine = textLine(panel, "Label4", 8, 15,
                      QStringLiteral(" %1 writes small, friendly calculators for the").arg(kMakerName));
    purposeLine = textLine(panel, "Label5", 10, 30,
                      QStringLiteral("questions that come up with loans, savings and investments."));
    productLine = textLine(panel, "Label6", 10, 45,
                      QStringLiteral("%1 is one of them: a whole grid of answers at a glance.").arg(kAppTitle));
    visitLine = textLine(panel, "Label3", 8, 75, QStringLiteral(" We invite you to visit our website at,"));
    // Only the host name is shown, while the target keeps the full address. host() is empty for an
    // address without a scheme, so kMakerSite needs one.
    siteLink = link(panel, "UrlLabel1", QRect(195, 74, 118, 14), QUrl(kMakerSite).host(), kMakerSite,
                     QStringLiteral(" Click to visit our website ..."));
    // In a wider font the invitation would run over the address behind it.
    siteLink->move(std::max(siteLink->x(), visitLine->geometry().right() + 4), siteLink->y());
    exploreLine = textLine(panel, "Label7", 10, 90, QStringLiteral("where you can explore our other financial"));
    downloadLine = textLine(panel, "Label10", 10, 105, QStringLiteral("calculators, each one ready to download."));
    contactLine = textLine(panel, "Label12", 8, 135,
                       QStringLiteral(" We also invite you to contact us with any questions or"));
    suggestionsLine = textLine(panel, "Label1", 10, 150,
                      QStringLiteral("suggestions you may have about %1").arg(kMakerName));
    writeToUsLine = textLine(panel, "Label8", 10, 165, QStringLiteral("and its calculators. Simply write to us at:"));
    commentsLink = link(panel, "UrlLabel2", QRect(10, 184, 168, 14), kCommentsMail,
                     QStringLiteral("mailto:") + kCommentsMail, QStringLiteral(" Click to send email ..."));

    // The four values go in through one arg() call, so a percent sign inside one of them is not
    // taken for a place marker.
    const QString notice = QStringLiteral("%1 %2   Copyright %3 %4.  All rights reserved.")
                               .arg(kAppTitle, kAppVersion, QString(QChar(0x00a9)), kMakerName);
    copyrightLine = textLine(panel, "Label2", 10, 204, notice);
    // At least 388 wide: a text of 350 gives 388, one of 420 keeps its 420.
    copyrightLine->setFixedSize(std::max(388, copyrightLine->width()), 14);
    QPalette grey = copyrightLine->palette();
    grey.setColor(QPalette::WindowText, kTextGrey);
    copyrightLine->setPalette(grey);

    // The panel ends at y 233 (6 + 227), so the button at 239 lies below it.
    addCloseButton(QRect(150, 239, 115, 25));
}

} // namespace tessaly
