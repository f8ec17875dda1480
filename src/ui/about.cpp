#include "about.h"

#include "platform/pictures.h"
#include "urllabel.h"

#include "platform/appinfo.h"

#include <QFrame>
#include <QLabel>
#include <QUrl>

namespace tessaly {

namespace {
// A single-line text sized to itself, its top-left corner at the given point.
QLabel *textLine(QWidget *parent, const char *name, int x, int y, const QString &text)
{
    // The parent widget owns the label and deletes it, so callers keep the pointer without freeing
    // it.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Some texts begin with a space for their position on screen; the accessible name leaves it
    // out.
    label->setAccessibleName(text.trimmed());
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    // The size is taken from the text and font just set, so it has to come after them.
    label->adjustSize();
    return label;
}

// The caption is what the user sees and the target is what the link leads to; they are passed
// separately because they differ for both links here.
TUrlLabel *link(QWidget *parent, const char *name, const QRect &geometry, const QString &caption,
                const QString &target, const QString &hint)
{
    auto *label = new TUrlLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(caption);
    label->setAccessibleName(caption);
    label->setAccessibleDescription(hint.trimmed());
    label->setTarget(target);
    label->setStatusTip(hint);
    label->setGeometry(geometry);
    return label;
}
} // namespace

// Serves as the dialog's title and again as the caption given to its panel, so the two stay alike.
QString TAboutBox::caption() { return QStringLiteral("About ") + kAppTitle + QStringLiteral(", ") + kAppVersion; }

TAboutBox::TAboutBox(QWidget *parent) : TInfoDialog(caption(), 416, 269, parent)
{
    setObjectName(QStringLiteral("AboutBox"));

    Panel1 = makePanel(this, QRect(6, 6, 405, 227), caption());

    // The logo goes in first, so that the text lines are drawn over it.
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(kMakerName + QStringLiteral(" logo"));
    Image1->setGeometry(248, 65, 144, 155);
    Image1->setPixmap(makerLogoPicture());

    Label4 = textLine(Panel1, "Label4", 8, 15,
                      QStringLiteral(" %1 writes small, friendly calculators for the").arg(kMakerName));
    Label5 = textLine(Panel1, "Label5", 10, 30,
                      QStringLiteral("questions that come up with loans, savings and investments."));
    Label6 = textLine(Panel1, "Label6", 10, 45,
                      QStringLiteral("%1 is one of them: a whole grid of answers at a glance.").arg(kAppTitle));
    Label3 = textLine(Panel1, "Label3", 8, 75, QStringLiteral(" We invite you to visit our website at,"));
    // Shows just the host name of the site, while the full address remains the target.
    UrlLabel1 = link(Panel1, "UrlLabel1", QRect(195, 74, 118, 14), QUrl(kMakerSite).host(), kMakerSite,
                     QStringLiteral(" Click to visit our website ..."));
    Label7 = textLine(Panel1, "Label7", 10, 90, QStringLiteral("where you can explore our other financial"));
    Label10 = textLine(Panel1, "Label10", 10, 105, QStringLiteral("calculators, each one ready to download."));
    Label12 = textLine(Panel1, "Label12", 8, 135,
                       QStringLiteral(" We also invite you to contact us with any questions or"));
    Label1 = textLine(Panel1, "Label1", 10, 150,
                      QStringLiteral("suggestions you may have about %1").arg(kMakerName));
    Label8 = textLine(Panel1, "Label8", 10, 165, QStringLiteral("and its calculators. Simply write to us at:"));
    // The bare address is displayed, and the mailto scheme is added for the target alone.
    UrlLabel2 = link(Panel1, "UrlLabel2", QRect(10, 184, 168, 14), kCommentsMail,
                     QStringLiteral("mailto:") + kCommentsMail, QStringLiteral(" Click to send email ..."));

    const QString notice = QStringLiteral("%1 %2   Copyright %3 %4.  All rights reserved.")
                               .arg(kAppTitle, kAppVersion, QString(QChar(0x00a9)), kMakerName);
    Label2 = textLine(Panel1, "Label2", 10, 204, notice);
    // Replaces the size that textLine fitted to the text with a fixed 388 by 14.
    Label2->setFixedSize(388, 14);
    // Works on a copy of the label's palette, so the other colours are kept and the change has no
    // effect until it is set back.
    QPalette grey = Label2->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Label2->setPalette(grey);

    addCloseButton(QRect(150, 239, 115, 25));
}

} // namespace tessaly
