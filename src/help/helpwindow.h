#pragma once

#include "platform/helpviewer.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QUrl>

class QHelpContentWidget;
class QHelpEngine;
class QLineEdit;
class QListView;
class QModelIndex;
class QTabWidget;
class QTextBrowser;
class QToolBar;

namespace tessaly {

class HelpWindow;
class KeywordFilter;

// The real viewer: one help window of our own, created on demand and
// destroyed when closed.
class QtHelpViewer : public HelpViewer {
public:
    QtHelpViewer() = default;
    ~QtHelpViewer() override;
    QtHelpViewer(const QtHelpViewer &) = delete;
    QtHelpViewer &operator=(const QtHelpViewer &) = delete;

    void command(const QString &helpFile, HelpCommand command) override;
    // The window for helpFile, built and laid out with its contents page
    // but not shown; the first request shows it.
    void prepare(const QString &helpFile) override;

    // The open help window, or nullptr.
    HelpWindow *window() const { return m_window.data(); }

private:
    QPointer<HelpWindow> m_window;
};

// The help window: contents and keyword index on the left, the page on the
// right. Pages come from the help collection; addresses outside it (the
// maker's web site, mail) go to the desktop shell.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(const QString &helpFile, QWidget *parent = nullptr);
    ~HelpWindow() override;

    static QString title(); // "Tessaly Help"
    static QUrl contentsPage();
    static QUrl helpOnHelpPage();
    static QUrl schedulePage();

    const QString &helpFile() const { return m_helpFile; }
    // False when the help file could not be opened; problem() says why.
    bool isOpen() const { return m_problem.isEmpty(); }
    const QString &problem() const { return m_problem; }

    void showContents();
    // What showContents() shows, made ready out of sight: the collection's
    // contents page laid out and painted once into a picture nobody sees.
    void prepareContents();
    void showIndex(const QString &keyword);
    void showHelpOnHelp();
    // A page of the help, with the contents tab on top.
    void showTopic(const QUrl &page);
    void showPage(const QUrl &page);

    QUrl currentPage() const;
    QString currentPageTitle() const;
    // Contents or Index, the tab on top.
    QString currentTab() const;

    QHelpEngine *engine() const { return m_engine; }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *keywordField() const { return m_keyword; }
    QListView *keywordList() const { return m_index; }
    QTextBrowser *page() const { return m_page; }

signals:
    void pageShown(const QUrl &page);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts the window is built of, in the order it builds them.
    void openCollection();
    void buildToolbar();
    void buildContentsTab();
    void buildIndexTab();
    void connectPage();
    void layOutParts();

    void addClosingKeys();
    void reportProblem();
    void syncContents(QUrl page);
    void fitContentsWidth();
    void filterKeywords();
    void showKeyword(const QModelIndex &item);
    void bringToFront();
    void followLink(const QUrl &link);

    QString m_helpFile;
    QString m_problem;
    QHelpEngine *m_engine = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_keyword = nullptr;
    QListView *m_index = nullptr;
    KeywordFilter *m_keywordFilter = nullptr;
    bool m_fitPending = false;
    // The page prepared out of sight, which the first page shown replaces
    // rather than follows: Back starts from the first page the user saw.
    bool m_pagePrepared = false;
    QTextBrowser *m_page = nullptr;
    QToolBar *m_toolbar = nullptr;
};

} // namespace tessaly
