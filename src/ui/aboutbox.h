#pragma once

#include "infodialog.h"

class QFrame;
class QLabel;

namespace tessaly {

class UrlLabel;

// The About window: who makes the program, a link to the maker's web site
// and one to its comments address. Created afresh for each showing and closed
// only by its Close button; Esc and the window manager's close are ignored.
class AboutBox : public InfoDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    static QString caption(); // "About Tessaly, 1.6.07"

public:
    // The controls, top to bottom; their objectNames (in brackets) are the
    // ones the window's parts have always carried.
    QFrame *panel = nullptr;            // (Panel1)
    QLabel *logo = nullptr;             // (Image1)
    QLabel *makerLine = nullptr;        // (Label4)
    QLabel *purposeLine = nullptr;      // (Label5)
    QLabel *productLine = nullptr;      // (Label6)
    QLabel *visitLine = nullptr;        // (Label3)
    UrlLabel *siteLink = nullptr;       // (UrlLabel1)
    QLabel *exploreLine = nullptr;      // (Label7)
    QLabel *downloadLine = nullptr;     // (Label10)
    QLabel *contactLine = nullptr;      // (Label12)
    QLabel *suggestionsLine = nullptr;  // (Label1)
    QLabel *writeToUsLine = nullptr;    // (Label8)
    UrlLabel *commentsLink = nullptr;   // (UrlLabel2)
    QLabel *copyrightLine = nullptr;    // (Label2)
};

} // namespace tessaly
