#pragma once

#include "report/pagestore.h"

#include <QDialog>

#include <functional>

class QLabel;
class QToolButton;

namespace tessaly {

class PreviewPages;

// The print preview window: a toolbar for paging, zooming, printing and
// closing over the preview area. Created once and shown modally by each print
// command; it covers the screen's work area whenever it is activated.
//
// Keys: the window sees every key before the focused control. End or
// Ctrl+Page Down goes to the last page, Home or Ctrl+Page Up to the first,
// Page Down and Page Up one page; the arrow keys scroll by 50 pixels and never
// move the focus; a button's access letter, alone or with Alt, clicks it.
class PrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget *parent = nullptr);

    // The pages to show and how to print them. printPages sends the pages
    // and returns false when there was no printer to send them to; it may
    // throw, which the print button hands to the error chain.
    void setPages(const PageStore *pages, std::function<bool()> printPages);

    PreviewPages *previewArea() const { return m_previewArea; }

    // Lays out and paints the window, and as much of its first page as a
    // screen shows, once into pictures nobody sees, as a showing would:
    // the first showing then finds its styles, fonts and glyphs ready.
    void paintOutOfSight();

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
    // What the buttons do.
    void showPreviousPage();
    void showNextPage();
    void zoomToFitPage();
    void zoomToActualSize();
    void zoomToFitWidth();
    void print();
    void closePreview();

    // Each showing starts at 100 % on page 1; the window then covers the
    // work area, as it does again when the user comes back to it.
    void resetForShowing();
    void coverWorkArea();
    // The first page of a showing rendered whole, once, before its first paint.
    void renderFirstPageAhead();
    // On closing: page 1 again, scrolled to the top-left, for the next showing.
    void returnToFirstPage();
    // The paging keys, for any key the window sees.
    void turnPageByKey(int key, Qt::KeyboardModifiers modifiers);
    // The arrow keys: true when the key was one of them and has been used.
    bool scrollByArrowKey(int key);
    // A button's access letter: true when the key was one.
    bool clickByAccessKey(int key, Qt::KeyboardModifiers modifiers);

    QToolButton *addButton(const QString &name, int left, int width, const QString &caption, const QString &hint,
                           const QIcon &icon, void (PrintPreview::*handler)());
    void showPageLabel();
    void placeRightButtons();

    QWidget *m_toolbar = nullptr;
    QLabel *m_pageLabel = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_fitPageButton = nullptr;
    QToolButton *m_actualSizeButton = nullptr;
    QToolButton *m_fitWidthButton = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    PreviewPages *m_previewArea = nullptr;

    std::function<bool()> m_printPages;
    bool m_justShown = false;
    // From a showing to its first resize.
    bool m_renderAhead = false;
    // Whether the focus was last in another window of ours rather than in
    // another application.
    bool m_focusWasOurs = true;
    QWindow *m_filteredWindow = nullptr;
};

} // namespace tessaly
