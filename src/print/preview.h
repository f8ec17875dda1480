#pragma once

#include "pagestore.h"

#include <QDialog>

#include <functional>

class QLabel;
class QToolButton;

namespace tessaly {

class TQRPreview;

// The print preview window: a toolbar for paging, zooming, printing and
// closing over the preview area. Created once and shown modally by each print
// command; it covers the screen's work area whenever it is activated.
//
// Keys: the window sees every key before the focused control. End or
// Ctrl+Page Down goes to the last page, Home or Ctrl+Page Up to the first,
// Page Down and Page Up one page; the arrow keys scroll by 50 pixels and never
// move the focus; a button's access letter, alone or with Alt, clicks it.
class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget *parent = nullptr);

    // The pages to show and how to print them. printPages sends the pages
    // and returns false when there was no printer to send them to; it may
    // throw, which the print button hands to the error chain.
    void setPages(const PageStore *pages, std::function<bool()> printPages);

    void FormShow();
    void FormActivate();
    void FormClose();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The arrow keys: true when the key was one of them and has been used.
    bool CMDialogKey(int key);

    void bbPrevClick();
    void bbNextClick();
    void bbZoomOutClick();
    void bbZoomInClick();
    void bbZoomWClick();
    void bbPrintClick();
    void bbCloseClick();

    TQRPreview *previewArea() const { return QRPreview1; }

    // What the user is told when Print finds no printer at all.
    static QString noPrinterMessage();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void done(int result) override;

private:
    QToolButton *addButton(const QString &name, int left, int width, const QString &caption, const QString &hint,
                           const QIcon &icon, void (TfrmPreview::*handler)());
    void showPageLabel();
    void placeRightButtons();
    bool accessKey(int key, Qt::KeyboardModifiers modifiers);

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QToolButton *bbPrev = nullptr;
    QToolButton *bbNext = nullptr;
    QToolButton *bbZoomOut = nullptr;
    QToolButton *bbZoomIn = nullptr;
    QToolButton *bbZoomW = nullptr;
    QToolButton *bbPrint = nullptr;
    QToolButton *bbClose = nullptr;
    TQRPreview *QRPreview1 = nullptr;

    std::function<bool()> m_printPages;
    bool m_justShown = false;
    // Whether the focus was last in another window of ours rather than in
    // another application.
    bool m_focusWasOurs = true;
    QWindow *m_filteredWindow = nullptr;
};

} // namespace tessaly
