// The command lines of tessaly and tessaly-grid as a user meets them in a
// terminal: --help and --version answer and end, anything else is refused
// with the usage, and the window program without a display says so.
#include "runprogram.h"

#include <QTest>

using namespace tessaly::testing;

namespace {

// Where the program may show a window: "offscreen" (Qt's own, no display
// needed), "none" (no display at all) or "unreachable" (an X display that
// does not answer).
ProgramRun run(const QString &program, const QStringList &arguments, const QString &display)
{
    // Starts from the test's own environment but removes the variables that select a display, so
    // the outcome does not depend on the desktop the tests run on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // "none" needs no branch: the removals above already leave no display. Any other unlisted
    // value, such as a misspelt one, behaves the same way.
    if (display == QLatin1String("offscreen"))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else if (display == QLatin1String("unreachable"))
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral("unix:/nonexistent/display:0"));
    // Keeps the messages independent of the tester's locale, since they are compared literally.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return runProgram(program, arguments, env, 30000);
}

} // namespace

// One data-driven test: each row gives a program, its arguments and a display, and the expected
// status and output. A new case normally needs only a new row.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with answers() by the _data suffix, so the two must be renamed together.
    void answers_data();
    void answers();
};

// Each row must stream its values in the order and with the types of the columns added here. The
// row name identifies the case in a failure report.
void TestCommandLine::answers_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the start of standard output
    QTest::addColumn<QString>("err"); // standard error, whole ("" for nothing)
    // Both macros must expand to string literals, as QStringLiteral accepts nothing else; the
    // build supplies the paths.
    const QString app = QStringLiteral(TESSALY_PROGRAM);
    const QString tool = QStringLiteral(TESSALY_GRID_TOOL);

    // Answered before any window system is asked for.
    QTest::newRow("tessaly --help") << app << QStringList{"--help"} << "none" << 0 << "Usage: tessaly [--help | --version]\n"
                                    << "";
    QTest::newRow("tessaly -h") << app << QStringList{"-h"} << "none" << 0 << "Usage: tessaly " << "";
    // The version is written out, here and in the tessaly-grid rows, so a version change has to be
    // made in these rows too.
    QTest::newRow("tessaly --version") << app << QStringList{"--version"} << "none" << 0 << "tessaly (Tessaly) 1.6.07\n"
                                       << "";
    // With both options given, help wins and no version is printed.
    QTest::newRow("tessaly --help --version") << app << QStringList{"--help", "--version"} << "none" << 0
                                              << "Usage: tessaly " << "";
    // Status 2 marks a usage error. A display is provided, so a missing one cannot be what stops
    // the program.
    QTest::newRow("tessaly unknown option")
        << app << QStringList{"--bogus"} << "offscreen" << 2 << ""
        << "tessaly: unknown option --bogus\n\nUsage: tessaly [--help | --version]\n";
    // QApplication would normally take -platform out of the arguments itself, so this row holds
    // only if the program examines them as they were given.
    QTest::newRow("tessaly Qt's own option") << app << QStringList{"-platform", "offscreen"} << "offscreen" << 2 << ""
                                             << "tessaly: unknown option -platform\n\nUsage: tessaly ";
    QTest::newRow("tessaly unexpected argument") << app << QStringList{"loan.txt"} << "offscreen" << 2 << ""
                                                 << "tessaly: unexpected argument 'loan.txt'\n\nUsage: tessaly ";
    // A wrong option outweighs a valid --help beside it: status 2 and nothing on standard output.
    QTest::newRow("tessaly unknown option beside --help") << app << QStringList{"--help", "--bogus"} << "none" << 2 << ""
                                                          << "tessaly: unknown option --bogus\n\nUsage: tessaly ";
    // Status 1, not 2: the command line is fine but the window cannot open, so no usage follows
    // the message.
    QTest::newRow("tessaly without a display")
        << app << QStringList{} << "none" << 1 << ""
        << "tessaly: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n";
    // The message repeats the DISPLAY value set in run(), so the two texts must stay identical.
    QTest::newRow("tessaly with a display that does not answer")
        << app << QStringList{} << "unreachable" << 1 << ""
        << "tessaly: cannot open the window on the display (DISPLAY=unix:/nonexistent/display:0, "
           "WAYLAND_DISPLAY=unset)\n";

    // The rows of the grid tool all run without a display, so it must not need one even to refuse
    // its arguments.
    QTest::newRow("tessaly-grid --help") << tool << QStringList{"--help"} << "none" << 0 << "Usage: tessaly-grid [--mode "
                                         << "";
    QTest::newRow("tessaly-grid --version") << tool << QStringList{"--version"} << "none" << 0
                                            << "tessaly-grid (Tessaly) 1.6.07\n" << "";
    // --schedule selects a different usage text, for help here and for the errors further down.
    QTest::newRow("tessaly-grid --schedule --help") << tool << QStringList{"--schedule", "--help"} << "none" << 0
                                                    << "Usage: tessaly-grid --schedule " << "";
    QTest::newRow("tessaly-grid --schedule --version") << tool << QStringList{"--schedule", "--version"} << "none" << 0
                                                       << "tessaly-grid (Tessaly) 1.6.07\n" << "";
    // This tool reports the option without its dashes and in quotes, unlike tessaly, which prints
    // --bogus as typed.
    QTest::newRow("tessaly-grid unknown option") << tool << QStringList{"--bogus"} << "none" << 2 << ""
                                                 << "tessaly-grid: Unknown option 'bogus'.\n\nUsage: tessaly-grid [--mode ";
    QTest::newRow("tessaly-grid unexpected argument")
        << tool << QStringList{"extra"} << "none" << 2 << ""
        << "tessaly-grid: unexpected argument 'extra'\n\nUsage: tessaly-grid [--mode ";
    QTest::newRow("tessaly-grid --schedule unknown option")
        << tool << QStringList{"--schedule", "--bogus"} << "none" << 2 << ""
        << "tessaly-grid: Unknown option 'bogus'.\n\nUsage: tessaly-grid --schedule ";
    QTest::newRow("tessaly-grid --schedule unexpected argument")
        << tool << QStringList{"--schedule", "extra"} << "none" << 2 << ""
        << "tessaly-grid: unexpected argument 'extra'\n\nUsage: tessaly-grid --schedule ";
}

void TestCommandLine::answers()
{
    // The names and types must match the columns declared in answers_data().
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const ProgramRun r = run(program, arguments, display);
    // Checked first, with standard error in the failure text, because a failed check leaves the
    // function and the later ones would not run.
    QVERIFY2(r.exitCode == exitCode, qPrintable(QStringLiteral("status %1, standard error:\n%2").arg(r.exitCode).arg(r.err)));
    // An empty expectation needs its own test: startsWith("") is true for every string and would
    // let unexpected output pass.
    QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(out), qPrintable(r.out));
    // A usage error names its cause first, then the whole usage; the other
    // messages are the whole of standard error.
    if (exitCode == 2)
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
    else
        QCOMPARE(r.err, err);
}

// The guiless main creates a QCoreApplication, so the test itself runs without a display; only the
// programs it starts may need one.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
