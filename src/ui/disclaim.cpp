/*
 * Builds the Disclaimer window at fixed positions: a panel with three wrapped paragraphs and a
 * close button under it. The paragraphs keep the boxes given to them, whatever the font, and
 * belong to the panel through Qt's parent ownership.
 */
#include "disclaim.h"

#include <QFrame>
#include <QLabel>

namespace tessaly {

namespace {
// A text centred and wrapped within its box.
QLabel *paragraph(QWidget *parent, const char *name, const QRect &box, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(box);
    return label;
}
} // namespace

QString TfrmDisclaim::caption() { return QStringLiteral("Disclaimer"); }

TfrmDisclaim::TfrmDisclaim(QWidget *parent) : TInfoDialog(caption(), 314, 184, parent)
{
    setObjectName(QStringLiteral("frmDisclaim"));

    Panel1 = makePanel(this, QRect(0, 0, 314, 151), caption());

    // This text ends in a comma and runs on in the next label; the sentence is split so that its
    // second half can have a font and colour of its own.
    Label3 = paragraph(Panel1, "Label3", QRect(18, 11, 274, 56),
                       QStringLiteral("NOTE:  The calculations performed by Tessaly are approximate and provided "
                                      "solely for your interactive entertainment.  While effort was made to "
                                      "ensure the accuracy of these calculations,"));
    Label10 = paragraph(Panel1, "Label10", QRect(18, 69, 277, 39),
                        QStringLiteral("there is  NO WARRANTY,  expressed or implied, for the accuracy or "
                                       "applicability of this information to your particular financial question."));
    // Font and palette are changed on copies and set back on this label, so the other paragraphs
    // keep theirs.
    QFont emphasis = Label10->font();
    emphasis.setBold(true);
    emphasis.setItalic(true);
    Label10->setFont(emphasis);
    QPalette red = Label10->palette();
    red.setColor(QPalette::WindowText, QColor(0xff, 0x00, 0x00));
    Label10->setPalette(red);
    Label12 = paragraph(Panel1, "Label12", QRect(27, 111, 258, 28),
                        QStringLiteral("Please check with your own financial advisor before making any financial "
                                       "decision."));

    // The panel ends at y 151 and the button covers 156 to 181, within the height of 184.
    addCloseButton(QRect(99, 156, 115, 25));
}

} // namespace tessaly
