/*
 * Builds the Disclaimer window from three wrapped paragraphs in a panel, with a close button
 * below. The controls are first placed in fixed boxes; a final pass measures the texts and
 * stretches the boxes, the panel and the window where the font needs more room. That pass has to
 * come last, since it measures with the final fonts and moves the finished button.
 */
#include "disclaimerwindow.h"

#include "platform/windowstyle.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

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

QString DisclaimerWindow::caption() { return QStringLiteral("Disclaimer"); }

DisclaimerWindow::DisclaimerWindow(QWidget *parent) : InfoDialog(caption(), 314, 184, parent)
{
    setObjectName(QStringLiteral("frmDisclaim"));

    panel = makePanel(this, QRect(0, 0, 314, 151), caption());

    approximateNote = paragraph(panel, "Label3", QRect(18, 11, 274, 56),
                       QStringLiteral("NOTE:  The calculations performed by Tessaly are approximate and provided "
                                      "solely for your interactive entertainment.  While effort was made to "
                                      "ensure the accuracy of these calculations,"));
    // Continues the sentence that the first note breaks off at its comma; a separate label lets
    // this half be bold, italic and red.
    noWarrantyNote = paragraph(panel, "Label10", QRect(18, 69, 277, 39),
                        QStringLiteral("there is  NO WARRANTY,  expressed or implied, for the accuracy or "
                                       "applicability of this information to your particular financial question."));
    QFont emphasis = noWarrantyNote->font();
    emphasis.setBold(true);
    emphasis.setItalic(true);
    noWarrantyNote->setFont(emphasis);
    QPalette red = noWarrantyNote->palette();
    red.setColor(QPalette::WindowText, kTextRed);
    noWarrantyNote->setPalette(red);
    adviceNote = paragraph(panel, "Label12", QRect(27, 111, 258, 28),
                        QStringLiteral("Please check with your own financial advisor before making any financial "
                                       "decision."));

    addCloseButton(QRect(99, 156, 115, 25));

    // In a font wider than the one the boxes were made for, a paragraph gets
    // the lines it needs, and what lies below moves down with the window.
    int grown = 0;
    // The notes must be listed top to bottom, as each is moved by the growth of those above it. If
    // the first needs 70 instead of 56, grown becomes 14 and the second moves from y 69 to 83, the
    // third from 111 to 125.
    for (QLabel *note : {approximateNote, noWarrantyNote, adviceNote}) {
        note->move(note->x(), note->y() + grown);
        const int needed = note->heightForWidth(note->width());
        // Boxes only grow: a text that needs less keeps its box and the spacing around it.
        if (needed > note->height()) {
            grown += needed - note->height();
            note->resize(note->width(), needed);
        }
    }
    // With 14 grown, the panel goes from 151 to 165 high and the button from y 156 to 170, so the
    // gap of 5 between them stays.
    if (grown > 0) {
        panel->resize(panel->width(), panel->height() + grown);
        closeButton->move(closeButton->x(), closeButton->y() + grown);
        setFixedSize(width(), height() + grown);
    }
}

} // namespace tessaly
