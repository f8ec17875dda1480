#pragma once

// The Update Center: Help > "Check for &Update ..." opens a fresh one per
// use, on the main window's one UpdateChecker, and destroys it however it
// ended. It reads the version page when it is first shown; a checker that
// is already active answers at once, so reopening shows the same
// information without reading the page again.

#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;

namespace tessaly {

class UpdateChecker;

class UpdateCenter : public QDialog {
    Q_OBJECT
public:
    explicit UpdateCenter(UpdateChecker &checker, QWidget *parent = nullptr);

    void showOwnVersion();
    void checkForUpdate();
    bool isUpdateAvailable() const;
    void retrieveUpdate();
    void closeCenter();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *addLabel(const char *name, const QString &text, const QRect &geometry, const QColor &colour,
                     bool bold = false, bool rightAligned = false, bool fixedSize = false);
    QToolButton *addButton(const char *name, const QString &text, const QRect &geometry);
    void setText(QLabel *label, const QString &text);
    static void paint(QLabel *label, const QColor &colour);

    UpdateChecker &m_checker;
    bool m_activated = false;

    QToolButton *m_checkButton = nullptr;
    QToolButton *m_retrieveButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QFrame *m_infoPanel = nullptr;
    QLabel *m_makerLogo = nullptr;
    QLabel *m_currentHeading = nullptr;
    QLabel *m_applicationNameCaption = nullptr;
    QLabel *m_applicationName = nullptr;
    QLabel *m_developerCaption = nullptr;
    QLabel *m_developer = nullptr;
    QLabel *m_currentVersionCaption = nullptr;
    QLabel *m_currentVersion = nullptr;
    QLabel *m_compileDateCaption = nullptr;
    QLabel *m_currentCompileDate = nullptr;
    QLabel *m_updateStatus = nullptr;
    QLabel *m_serverVersionCaption = nullptr;
    QLabel *m_serverVersion = nullptr;
    QLabel *m_serverDateCaption = nullptr;
    QLabel *m_serverDate = nullptr;
    QLabel *m_readMeCaption = nullptr;
    QLabel *m_readMeAddress = nullptr;
    QLabel *m_downloadUrlCaption = nullptr;
    QLabel *m_downloadAddress = nullptr;
};

// Fixed texts of the Update Center.
inline constexpr const char *kCompileDate = "February 28, 1999";

} // namespace tessaly
