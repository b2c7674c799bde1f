/*
 * Prints through a QPainter on a QPdfWriter and presents the result as a device context. CreatePdf
 * stores the page set-up and derives the device capabilities, StartDoc creates the writer, and the
 * first StartPage opens the painter, which then stays open across pages until EndDoc or AbortDoc.
 * Between pages the surface kind is None, so the device has a surface only from StartPage to
 * EndPage. The calls return a positive value on success and -1 when made out of order.
 */
#include "platform/gdi/CPrintDC.h"

#include "platform/gdi/GdiInternal.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

// The writer is declared before the painter so that the painter, which draws on it, is destroyed
// first.
struct CPrintDCPrivate
{
    std::string path;
    int dpi = 300;
    QSizeF pageMM{210, 297};
    int marginMM = CPrintDC::defaultMarginMM;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    int pages = 0;
    bool inPage = false;
    std::string error;
};

CPrintDC::CPrintDC() : p(std::make_unique<CPrintDCPrivate>())
{
    m_bPrinting = TRUE;
}

// Defined here because the private struct is complete only in this file. A document still being
// painted is dropped, its file included.
CPrintDC::~CPrintDC()
{
    if (p->painter)
        AbortDoc();
}

BOOL CPrintDC::CreatePdf(LPCTSTR path, int dotsPerInch, int widthMM, int heightMM, int marginMM)
{
    // The margins must leave some paper: with a margin of 10 a width of 20 is refused and 21 is
    // accepted.
    if (!path || !*path || dotsPerInch < 10 || dotsPerInch > 4800 || marginMM < 0 || widthMM <= 2 * marginMM ||
        heightMM <= 2 * marginMM) {
        p->error = "no file name or an impossible page";
        return FALSE;
    }
    p->error.clear();
    p->path = path;
    p->dpi = dotsPerInch;
    p->pageMM = QSizeF(widthMM, heightMM);
    p->marginMM = marginMM;
    DeviceCaps& caps = impl()->caps;
    caps.logPixelsX = caps.logPixelsY = dotsPerInch;
    caps.horzSizeMM = widthMM - 2 * marginMM;
    caps.vertSizeMM = heightMM - 2 * marginMM;
    // The default A4 page at 300 dpi leaves 190 x 277 mm, which gives 2244 x 3272 pixels; the 10
    // mm margin becomes an offset of 118 pixels.
    caps.horzRes = int(std::lround(caps.horzSizeMM / 25.4 * dotsPerInch));
    caps.vertRes = int(std::lround(caps.vertSizeMM / 25.4 * dotsPerInch));
    caps.physicalOffsetX = caps.physicalOffsetY = int(std::lround(marginMM / 25.4 * dotsPerInch));
    caps.technology = DT_RASPRINTER;
    caps.bitsPixel = 24;
    caps.numColors = -1;
    return TRUE;
}

int CPrintDC::StartDoc(LPCTSTR docName)
{
    DOCINFO info{int(sizeof(DOCINFO)), docName, nullptr, nullptr, 0};
    return StartDoc(&info);
}

int CPrintDC::StartDoc(DOCINFO* docInfo)
{
    if (p->painter)
        return -1;
    // An output name in DOCINFO replaces the path from CreatePdf but keeps its resolution, page
    // size and margin.
    if (docInfo && docInfo->lpszOutput && *docInfo->lpszOutput &&
        !CreatePdf(docInfo->lpszOutput, p->dpi, int(p->pageMM.width()), int(p->pageMM.height()), p->marginMM))
        return -1;
    if (p->path.empty()) {
        p->error = "no output file";
        return -1;
    }
    // The writer reports an unwritable file only as a failed paint, without
    // the reason: try the file first.
    if (std::FILE* file = std::fopen(p->path.c_str(), "wb")) {
        // Opening with "wb" has already emptied an existing file of that name.
        std::fclose(file);
    } else {
        p->error = std::strerror(errno);
        return -1;
    }
    p->writer = std::make_unique<QPdfWriter>(QString::fromUtf8(p->path.c_str()));
    p->writer->setResolution(p->dpi);
    p->writer->setPageLayout(QPageLayout(QPageSize(p->pageMM, QPageSize::Millimeter), QPageLayout::Portrait,
                                         QMarginsF(p->marginMM, p->marginMM, p->marginMM, p->marginMM),
                                         QPageLayout::Millimeter));
    if (docInfo && docInfo->lpszDocName)
        p->writer->setTitle(QString::fromUtf8(docInfo->lpszDocName));
    p->writer->setCreator(QStringLiteral("Wavemill"));
    p->pages = 0;
    return 1;
}

int CPrintDC::StartPage()
{
    if (!p->writer || p->inPage)
        return -1;
    if (!p->painter) {
        p->painter = std::make_unique<QPainter>();
        if (!p->painter->begin(p->writer.get())) {
            p->painter.reset();
            p->error = "the PDF writer could not start the page";
            return -1;
        }
    } else {
        // The new page is begun here and not in EndPage, so the document does not end with an
        // empty page.
        p->writer->newPage();
    }
    CDCPrivate* d = impl();
    d->kind = SurfaceKind::Painter;
    d->painter = p->painter.get();
    d->painterSize = QSize(p->writer->width(), p->writer->height());
    // The writer's own size replaces the one computed in CreatePdf, so the capabilities match the
    // surface actually painted on.
    d->caps.horzRes = d->painterSize.width();
    d->caps.vertRes = d->painterSize.height();
    p->inPage = true;
    ++p->pages;
    return 1;
}

int CPrintDC::EndPage()
{
    if (!p->inPage)
        return -1;
    p->inPage = false;
    impl()->kind = SurfaceKind::None;
    return 1;
}

int CPrintDC::EndDoc()
{
    if (!p->writer)
        return -1;
    if (p->inPage)
        EndPage();
    if (!p->painter) {
        // A document without pages still becomes a valid (one blank page) file.
        p->painter = std::make_unique<QPainter>();
        p->painter->begin(p->writer.get());
    }
    // The painter has to end before the writer it paints on is destroyed.
    p->painter->end();
    p->painter.reset();
    p->writer.reset();
    impl()->painter = nullptr;
    impl()->kind = SurfaceKind::None;
    return 1;
}

int CPrintDC::AbortDoc()
{
    if (!p->writer)
        return -1;
    if (p->painter)
        p->painter->end();
    p->painter.reset();
    p->writer.reset();
    impl()->painter = nullptr;
    impl()->kind = SurfaceKind::None;
    p->inPage = false;
    // Removed after the writer is gone, so that nothing holds the unfinished file open any more.
    std::remove(p->path.c_str());
    return 1;
}

const std::string& CPrintDC::GetErrorText() const { return p->error; }
