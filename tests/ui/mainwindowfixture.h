#pragma once

// A main window over a settings folder of its own, with scripted platform
// services, shown and active offscreen.

#include "fakeplatform.h"
#include "files.h"
#include "grid/gridmodel.h"
#include "ui/inputpanel.h"
#include "ui/loangridview.h"
#include "ui/mainwindow.h"
#include "ui/numericedit.h"
#include "ui/radiogroup.h"
#include "ui/windowcommands.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QAction>
#include <QTest>

#include <memory>

namespace tessaly::testing {

struct MainWindowFixture {
    QTemporaryDir folder;
    FakePlatform platform;
    std::unique_ptr<MainWindow> window;

    QString appPath() const { return folder.path() + QLatin1Char('/'); }
    QString iniPath() const { return appPath() + QStringLiteral("Vendax.Ini"); }

    void writeIni(const QByteArray &content) const { QVERIFY(writeFile(iniPath(), content)); }
    QByteArray readIni() const { return readFile(iniPath()); }

    // Creates the window (which reads the settings file and computes the
    // first grid), then shows and activates it.
    MainWindow &start(const QString &path = {})
    {
        window = std::make_unique<MainWindow>(path.isEmpty() ? appPath() : path);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("main window did not become active");
        return *window;
    }

    void chooseMode(CalcMode mode) const
    {
        QTest::mouseClick(window->inputPanel()->modeGroup()->button(static_cast<int>(mode)), Qt::LeftButton);
    }

    // Replaces a field's text as a user would, and leaves it with Tab. A
    // person cannot act before the events of the last action are handled.
    void typeAndLeave(NumericEdit *field, const QString &text) const
    {
        QCoreApplication::processEvents();
        field->setFocus(Qt::MouseFocusReason);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    QString cell(int column, int row) const { return window->grid().cell(column, row); }
    bool printingEnabled() const
    {
        const bool button = window->commands()->printButton->isEnabled();
        if (button != window->commands()->printAction->isEnabled() || button != window->commands()->shortcutPrintAction->isEnabled())
            qWarning("print commands disagree");
        return button;
    }
};

} // namespace tessaly::testing
