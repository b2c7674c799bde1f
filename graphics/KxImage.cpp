/*
 * Holds one bitmap, treated as a row of equal cells, and draws all of it, a part or a single cell
 * through a KxGraphics. Both create overloads either load or throw; the constructors report the
 * failure, while copy and Serialize drop it, so an image may be left without a bitmap and the
 * drawing methods then do nothing. Copying and archiving rely on source and sourceKind, not on
 * pixels: the picture is loaded again from there.
 */
#include "graphics/KxImage.h"

#include "foundation/KxException.h"
#include "graphics/KxGraphics.h"
#include "io/KxFile.h"
#include "platform/core/CArchive.h"

#include <string>

IMPLEMENT_SERIAL(KxImage, KxObject, 0)

namespace {

constexpr const char* kLoadFailure = "Image Load Failure";

void report(KxException* error)
{
    error->ReportError();
    // Exceptions are thrown here as pointers made with new, so whoever catches one has to delete
    // it.
    error->Delete();
}

} // namespace

KxImage::KxImage() = default;

KxImage::KxImage(const char* resourceName, int count, COLORREF color) : background(color)
{
    try {
        create(resourceName);
    } catch (KxException* error) {
        report(error);
    }
    // Comes after the load because it divides the loaded width; after a failed load the cell width
    // becomes 0 and no cell is drawn.
    setImageCount(count);
}

KxImage::KxImage(const KxFile& file, int count, COLORREF color) : background(color)
{
    try {
        create(file);
    } catch (KxException* error) {
        report(error);
    }
    setImageCount(count);
}

KxImage::~KxImage() = default;

bool KxImage::create(const char* resourceName)
{
    const std::string name = resourceName ? resourceName : "";
    // Loading into a separate bitmap keeps the old picture and its source when the resource is not
    // found.
    auto loaded = std::make_unique<CBitmap>();
    if (name.empty() || !loaded->LoadBitmap(name.c_str())) {
        const std::string message = "Unable to find resource '" + name + "'";
        throw new KxException(kLoadFailure, message.c_str(), nullptr);
    }
    bitmap = std::move(loaded);
    bounds = CRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    cellWidth = imageCount > 0 ? bounds.Width() / imageCount : bounds.Width();
    source = name.c_str();
    sourceKind = kResource;
    return true;
}

bool KxImage::create(const KxFile& file)
{
    const std::string path = file.getPath().c_str();
    if (file.exists() && file.isFile()) {
        // The old picture is gone even when the new one cannot be read, so its
        // source must not stay behind to be saved or copied.
        release();
        source = "";
        sourceKind = kNoSource;
        auto loaded = std::make_unique<CBitmap>();
        if (loaded->LoadFromFile(path.c_str())) {
            bitmap = std::move(loaded);
            bounds = CRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
            cellWidth = bounds.Width();
            source = path.c_str();
            sourceKind = kFile;
            return true;
        }
    }
    const std::string message = "Unable to load file resource -> '" + path + "'";
    throw new KxException(kLoadFailure, message.c_str(), nullptr);
}

void KxImage::release()
{
    // source, imageCount and background are left alone; a caller that wants the source gone clears
    // it itself.
    bitmap.reset();
    bounds = CRect();
    cellWidth = 0;
}

void KxImage::setImageCount(int count)
{
    if (count <= 0)
        return;
    imageCount = count;
    // The remainder is dropped: a width of 100 with 3 images gives cells of 33 and one column that
    // belongs to no cell.
    cellWidth = bounds.Width() / count;
}

void KxImage::setCellWidth(int width)
{
    if (width > 0 && width <= bounds.Width())
        cellWidth = width;
}

void KxImage::draw(KxGraphics& g, const CRect& destRect, const CRect& sourceRect)
{
    if (!bitmap)
        return;
    g.getDC()->StretchBitmap(destRect.left, destRect.top, destRect.Width(), destRect.Height(), bitmap.get(),
                             sourceRect.left, sourceRect.top, sourceRect.Width(), sourceRect.Height(), SRCCOPY);
}

void KxImage::draw(KxGraphics& g, const CPoint& point, const CRect& sourceRect)
{
    if (bitmap)
        g.drawImage(bitmap.get(), &sourceRect, point);
}

void KxImage::draw(KxGraphics& g, const CRect& destRect)
{
    draw(g, destRect, bounds);
}

void KxImage::draw(KxGraphics& g, const CPoint& point)
{
    draw(g, point, bounds);
}

void KxImage::drawIconic(KxGraphics& g, const CPoint& point, const CRect& sourceRect)
{
    if (!bitmap)
        return;
    CDC* target = g.getDC();
    const int width = sourceRect.Width(), height = sourceRect.Height();
    if (width <= 0 || height <= 0)
        return;
    const COLORREF text = target->SetTextColor(RGB(0, 0, 0));
    const COLORREF back = target->SetBkColor(RGB(255, 255, 255));
    CDC image;
    image.CreateCompatibleDC(target);
    CBitmap* previousImage = image.SelectObject(bitmap.get());
    // Mask: 1 where the image has the background colour, 0 elsewhere.
    CBitmap maskBits;
    maskBits.CreateBitmap(width, height, 1, 1, nullptr);
    CDC mask;
    mask.CreateCompatibleDC(target);
    CBitmap* previousMask = mask.SelectObject(&maskBits);
    // When a colour bitmap is copied to a monochrome one, GDI sets the pixels that match the
    // source device's background colour to 1, which builds the mask.
    image.SetBkColor(background);
    mask.BitBlt(0, 0, width, height, &image, sourceRect.left, sourceRect.top, SRCCOPY);
    // XOR, AND, XOR: background pixels cancel out, the others show the image.
    target->BitBlt(point.x, point.y, width, height, &image, sourceRect.left, sourceRect.top, SRCINVERT);
    // Take target 0x0F and a background pixel 0x33: the first XOR gives 0x3C, the mask keeps it,
    // and the second XOR returns 0x0F. Elsewhere the mask clears the pixel to 0 and the second XOR
    // leaves the image's value.
    target->BitBlt(point.x, point.y, width, height, &mask, 0, 0, SRCAND);
    target->BitBlt(point.x, point.y, width, height, &image, sourceRect.left, sourceRect.top, SRCINVERT);
    mask.SelectObject(previousMask);
    image.SelectObject(previousImage);
    target->SetTextColor(text);
    target->SetBkColor(back);
}

bool KxImage::cellSource(int index, CRect& part) const
{
    if (!bitmap || index < 0 || cellWidth <= 0)
        return false;
    // Formed in 64 bits so that a large index cannot overflow. With a width of 100 and cells of
    // 33, index 2 ends at 99 and passes, while index 3 would end at 132 and is refused.
    const long long left = (long long)index * cellWidth;
    if (left + cellWidth > bounds.Width())
        return false;
    part = CRect(int(left), 0, int(left) + cellWidth, bounds.Height());
    return true;
}

void KxImage::drawCell(KxGraphics& g, const CPoint& point, int index)
{
    CRect part;
    if (!cellSource(index, part))
        return;
    // COLORREF(-1) stands for no background colour, so the cell is copied as it is.
    if (background == COLORREF(-1))
        draw(g, point, part);
    else
        drawIconic(g, point, part);
}

void KxImage::drawCell(KxGraphics& g, const CRect& destRect, int index)
{
    CRect part;
    if (cellSource(index, part))
        draw(g, destRect, part);
}

void KxImage::copy(const KxObject& other)
{
    KxObject::copy(other);
    const auto* image = dynamic_cast<const KxImage*>(&other);
    // Copying onto itself has to stop here, or release would drop the picture.
    if (!image || image == this)
        return;
    // What this image showed before is not kept: the copy shows the other's
    // source, or nothing when that has none or cannot be loaded now; it names
    // the other's source either way, as a read image does.
    release();
    try {
        if (image->sourceKind == kResource)
            create(image->source);
        else if (image->sourceKind == kFile)
            create(KxFile(image->source.GetString()));
    } catch (KxException* error) {
        error->Delete();
    }
    // Set after loading, because a failed file load empties source.
    source = image->source;
    sourceKind = image->sourceKind;
    setImageCount(image->imageCount);
    // A cell width set apart from the count stays, as it does through the archive.
    cellWidth = image->cellWidth;
    background = image->background;
}

void KxImage::Serialize(CArchive& archive)
{
    KxObject::Serialize(archive);
    if (archive.IsStoring()) {
        // The reading half below has to take the fields in exactly this order.
        archive << int(1);
        archive << source;
        archive << sourceKind << cellWidth << imageCount << int(background);
        return;
    }
    // The bitmap is not stored: a file image is read without one, and a
    // resource image only gets the resource's.
    release();
    int version = 0, color = -1;
    archive >> version;
    archive >> source;
    archive >> sourceKind >> cellWidth >> imageCount >> color;
    background = COLORREF(color);
    if (sourceKind == kResource) {
        // create works out the cell width from the resource again, so the archived one is kept and
        // put back.
        const int cells = cellWidth;
        try {
            create(source);
        } catch (KxException* error) {
            error->Delete();
        }
        cellWidth = cells;
    }
}
