#pragma once

#include "pagegeometry.h"

#include <QList>
#include <QPicture>

#include <stdexcept>

class QPagedPaintDevice;
class QPainter;

namespace tessaly {

// A printer or PDF file that would not take the pages.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that could not be written, or was refused (not a regular file); the
// message names the document, the file and why.
class FileWriteError : public PrintError {
public:
    using PrintError::PrintError;
};

// The finished pages of one report run, each recorded in the device pixels of
// the page it was laid out for, with the origin at the printable area's
// top-left corner. The preview draws them scaled; printing replays them.
class PageStore {
public:
    const PageGeometry &geometry() const { return m_geometry; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    const QPicture &page(int index) const { return m_pages.at(index); }

    // Draws page `index` (from 0) at the painter's origin, in page pixels.
    void render(QPainter &painter, int index) const;

    // Sends every page, one sheet each, to a device whose sheet and
    // resolution are the ones the pages were laid out for, each page at the
    // printable corner. Pending events run between pages (user input
    // waits, so the print command cannot start again halfway). Throws
    // PrintError when the device does not start, take a page or finish.
    void print(QPagedPaintDevice &device) const;

    void clear();
    // For the report engine: starts a store for the page and adds pages.
    void reset(const PageGeometry &geometry);
    void append(const QPicture &page) { m_pages.append(page); }

private:
    PageGeometry m_geometry = PageGeometry::defaultPage();
    QList<QPicture> m_pages;
};

} // namespace tessaly
