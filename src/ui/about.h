#pragma once

#include "infowindow.h"

class QFrame;
class QLabel;

namespace tessaly {

class TUrlLabel;

// The About window: who makes the program, a link to the maker's web site
// and one to its comments address. Created afresh for each showing and closed
// only by its Close button; Esc and the window manager's close are ignored.
class TAboutBox : public TInfoDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    static QString caption(); // "About Tessaly, 1.6.07"

public:
    // Controls, under the names they carry as objectName.
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label10 = nullptr, *Label12 = nullptr;
    TUrlLabel *UrlLabel1 = nullptr, *UrlLabel2 = nullptr;
    QLabel *Image1 = nullptr;
};

} // namespace tessaly
