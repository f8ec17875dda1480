#include "errorrecovery.h"

#include "arith/matherror.h"
#include "inputpanel.h"
#include "mainwindow.h"
#include "numericedit.h"
#include "platform/modules.h"
#include "report/pagestore.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace tessaly {

namespace {
// An error's text as the line under the message.
QString sentence(const char *text)
{
    QString line = QString::fromUtf8(text);
    if (!line.isEmpty())
        line[0] = line[0].toUpper();
    return line + QLatin1Char('.');
}
} // namespace

ErrorRecovery::ErrorRecovery(MainWindow &window) : m_window(window) {}

ErrorRecovery::~ErrorRecovery() { ErrorChain::remove(this); }

void ErrorRecovery::handleError(QObject *, std::exception_ptr error)
{
    // Moving the focus makes fields report leaving; the recalculation here
    // covers them, so they do not start calculations of their own.
    const bool nested = m_inHandler;
    m_inHandler = true;
    bool arithmetic = false;
    QString detail; // what the user needs to know beyond the message
    QPointer<QWidget> refocus;
    try {
        std::rethrow_exception(error);
    } catch (const MathError &) {
        arithmetic = true;
    } catch (const FileWriteError &e) {
        // A file that was not written: which one, and why.
        detail = sentence(e.what());
    } catch (const ModuleError &e) {
        // A part of the program that could not be opened: which, and why.
        detail = sentence(e.what());
    } catch (...) {
    }

    if (arithmetic) {
        m_window.showInformation(kArithmeticMessage);
        NumericEdit *first = m_window.inputPanel()->restoreDefaults();
        // The focus moves once the failed event has finished its own focus
        // change, which would otherwise take it straight back.
        if (m_window.isVisible())
            refocus = first;
        m_window.cleanGrid();
        try {
            m_window.calculate();
        } catch (...) {
            // The defaults with the chosen increments still fail: say so
            // once, keep the default grid and go on running.
            m_window.showInformation(kArithmeticMessage);
            m_window.cleanGrid();
        }
    } else {
        m_window.showInformation(detail.isEmpty() ? kUnidentifiedMessage : kUnidentifiedMessage + QLatin1Char('\n') + detail);
    }
    m_window.setPrintingAllowed(false);
    m_inHandler = nested;
    if (!nested) {
        // The press that moved the focus out of the failing field is still
        // on its way to its control; it is dropped, or the control would be
        // left pressed with its release gone to the message box.
        m_settling = true;
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this, refocus] {
            qApp->removeEventFilter(this);
            if (refocus)
                refocus->setFocus(Qt::OtherFocusReason);
            m_settling = false;
        });
    }
}

bool ErrorRecovery::eventFilter(QObject *watched, QEvent *event)
{
    if (m_settling) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaly
