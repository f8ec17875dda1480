#pragma once

// The Update Center. Help > "Check for &Update ..." opens it through the
// main window's ShowUpdate, a fresh instance per use, with the main window's
// one TWebFileInfo:
//
//     void TfrmMain::ShowUpdate()
//     {
//         repaint();                          // drawn completely behind it
//         TfrmUpdate dialog(*WebFileInfo);    // owned by the application
//         dialog.exec();                      // centres itself, checks when shown
//     }                                       // destroyed however it ended
//
// Run ShowUpdate's body through guarded() like every handler. The dialog
// reads the version page when it is first shown; a TWebFileInfo that is
// already Active answers at once, so reopening shows the same information
// without reading the page again.

#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;

namespace tessaly {

class TWebFileInfo;

class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpdate(TWebFileInfo &webFileInfo, QWidget *parent = nullptr);

    void FormCreate();
    void CheckUpdate();
    bool IsUpdateAvailable() const;
    void RetrieveUpdate();
    void CloseUpdateCenter();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *addLabel(const char *name, const QString &text, const QRect &geometry, const QColor &colour,
                     bool bold = false, bool rightAligned = false, bool fixedSize = false);
    QToolButton *addButton(const char *name, const QString &text, const QRect &geometry);
    void setText(QLabel *label, const QString &text);
    static void paint(QLabel *label, const QColor &colour);

    TWebFileInfo &WebFileInfo;
    bool FActivated = false;

    QToolButton *btnCheckForUpdate = nullptr;
    QToolButton *btnRetrieveUpdate = nullptr;
    QToolButton *btnClose = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblApplicationName = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblDeveloper = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *lblCurrentVersion = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *lblCurrentCompileDate = nullptr;
    QLabel *lblUpdateStatus = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *lblReadMe = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *lblURL = nullptr;
};

// Fixed texts of the Update Center.
inline constexpr const char *kCompileDate = "February 28, 1999";

} // namespace tessaly
