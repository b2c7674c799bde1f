#pragma once
// A bitmap loaded from a resource or a file and divided into equal cells (icon
// strips, marker sheets), drawn opaque, stretched, or with one colour transparent.
#include "platform/core/WavemillExport.h"
#include "foundation/KxObject.h"
#include "platform/core/CString.h"
#include "platform/gdi/CDC.h"

#include <memory>

class KxFile;
class KxGraphics;

class WAVEMILL_EXPORT KxImage : public KxObject
{
    DECLARE_SERIAL(KxImage)
public:
    KxImage();
    // Load failures are reported with the exception dialog and leave the image empty.
    KxImage(const char* resourceName, int count, COLORREF background);
    KxImage(const KxFile& file, int count, COLORREF background);
    ~KxImage() override;

    // Loads the bitmap resource of that name; throws "Image Load Failure" when
    // there is none.
    bool create(const char* resourceName);
    // Loads a bitmap file (BMP or PNG); throws "Image Load Failure" when it does
    // not exist or cannot be read.
    bool create(const KxFile& file);

    void setImageCount(int count);
    int getImageCount() const { return imageCount; }
    void setCellWidth(int width);
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return bounds.Height(); }
    CRect getCellRect() const { return CRect(0, 0, cellWidth, bounds.Height()); }
    void setBackground(COLORREF color) { background = color; }
    COLORREF getBackground() const { return background; }
    const CRect& getBounds() const { return bounds; }
    const CString& getSource() const { return source; }
    int getSourceKind() const { return sourceKind; }
    CBitmap* getBitmap() const { return bitmap.get(); }
    bool isEmpty() const { return !bitmap; }

    void draw(KxGraphics& g, const CRect& destRect, const CRect& sourceRect);
    void draw(KxGraphics& g, const CPoint& point, const CRect& sourceRect);
    void draw(KxGraphics& g, const CRect& destRect);
    void draw(KxGraphics& g, const CPoint& point);
    // The source part unscaled with the background colour transparent.
    void drawIconic(KxGraphics& g, const CPoint& point, const CRect& sourceRect);
    // Cell index at the point (transparent when a background is set), or
    // stretched and opaque into a rectangle. Nothing for an empty image, a
    // negative index or a cell past the bitmap.
    void drawCell(KxGraphics& g, const CPoint& point, int index);
    void drawCell(KxGraphics& g, const CRect& destRect, int index);

    void copy(const KxObject& other) override;
    void Serialize(CArchive& archive) override;

    // 0 none, 1 resource, 2 file.
    enum { kNoSource = 0, kResource = 1, kFile = 2 };

private:
    bool cellSource(int index, CRect& part) const;
    // Drops the bitmap and its size (the source fields stay).
    void release();

    std::unique_ptr<CBitmap> bitmap;
    CString source;
    int sourceKind = kNoSource;
    CRect bounds;
    int cellWidth = 0;
    int imageCount = 1;
    COLORREF background = COLORREF(-1);
};
