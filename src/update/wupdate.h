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
                     bool bold = false, bool rightAligned = false);
    QToolButton *addButton(const char *name, const QString &text, const QRect &geometry);
    static void paint(QLabel *label, const QColor &colour);

    TWebFileInfo &WebFileInfo;
    bool FActivated = false;

    QToolButton *btnCheckForUpdate;
    QToolButton *btnRetrieveUpdate;
    QToolButton *btnClose;
    QFrame *Panel1;
    QLabel *Image1;
    QLabel *Label7;
    QLabel *Label1;
    QLabel *lblApplicationName;
    QLabel *Label2;
    QLabel *lblDeveloper;
    QLabel *Label8;
    QLabel *lblCurrentVersion;
    QLabel *Label10;
    QLabel *lblCurrentCompileDate;
    QLabel *lblUpdateStatus;
    QLabel *Label4;
    QLabel *lblVersion;
    QLabel *Label3;
    QLabel *lblDate;
    QLabel *Label5;
    QLabel *lblReadMe;
    QLabel *Label6;
    QLabel *lblURL;
};

// Fixed texts of the Update Center.
inline constexpr const char *kCompileDate = "February 28, 1999";

} // namespace tessaly
