#pragma once
// A printing device. It prints into a PDF file, which works without a display
// and without a printer: CreatePdf names the file, or StartDoc takes it from
// DOCINFO::lpszOutput. Pages follow StartDoc, StartPage ... EndPage, EndDoc.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CDC.h"

#include <memory>
#include <string>

struct CPrintDCPrivate;

class WAVEMILL_EXPORT CPrintDC : public CDC
{
public:
    CPrintDC();
    ~CPrintDC() override;

    // Prints into the PDF file at path with dotsPerInch resolution on pages of
    // widthMM x heightMM (A4 portrait by default). As on a printer, drawing
    // covers the printable area, the paper less a margin of marginMM on every
    // side: the device's origin is its top-left corner and HORZSIZE, VERTSIZE,
    // HORZRES and VERTRES give its size. Capabilities are valid from here on.
    BOOL CreatePdf(LPCTSTR path, int dotsPerInch = 300, int widthMM = 210, int heightMM = 297,
                   int marginMM = defaultMarginMM);
    static constexpr int defaultMarginMM = 10;

    int StartDoc(LPCTSTR docName) override;
    int StartDoc(DOCINFO* docInfo) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

    // Why the last CreatePdf, StartDoc or StartPage failed ("" after success).
    const std::string& GetErrorText() const;

private:
    std::unique_ptr<CPrintDCPrivate> p;
};
