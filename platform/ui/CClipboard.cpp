/*
 * Translates numbered clipboard formats to and from the MIME entries of the Qt clipboard. Writers
 * work on one process-wide pending QMimeData: Open fills it with the current contents, the Set
 * methods and Empty change it, and Close hands it to the system. Readers skip the pending data and
 * ask the system clipboard directly, so a block put since Open cannot be read back before Close.
 * Text and registered formats are stored as the exact block, and where a common MIME type exists
 * also as converted text; reading tries the exact entry first.
 */
#include "platform/ui/CClipboard.h"

#include "platform/core/QtText.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/ui/CClipboardRender.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace {

// Holds the CF_TEXT block byte for byte. The plain-text entry beside it has lost the terminator
// and may have been converted from Latin-1, so GetData turns to it second.
const QString kExactText = QStringLiteral("application/x-wavemill-format;value=\"CF_TEXT\"");
const QString kPng = QStringLiteral("image/png");
const QString kEmf = QStringLiteral("image/emf");
const QString kEmfLegacy = QStringLiteral("image/x-emf");

// pending is non-null exactly while open is true; the Set methods test open and then use pending
// without a check of its own.
struct ClipboardState
{
    std::vector<std::string> names;  // format CF_REGISTERED_FIRST + i
    bool open = false;
    bool changed = false;
    std::unique_ptr<QMimeData> pending;
};

ClipboardState& state()
{
    static ClipboardState s;
    return s;
}

// Compares ASCII names without regard to case. The casts matter because tolower is undefined for
// negative char values other than EOF.
bool sameName(const std::string& a, const char* b)
{
    std::size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Null when the program runs without a QGuiApplication, for instance as a console tool, because
// Qt's clipboard needs one. Callers then report failure.
QClipboard* systemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                       : nullptr;
}

// What the clipboard holds now, or null.
const QMimeData* currentData()
{
    QClipboard* clipboard = systemClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// The private MIME type of a standard format without a common one.
QString numberedMime(UINT format)
{
    return QStringLiteral("application/x-wavemill-format;value=\"%1\"").arg(format);
}

// The lower bound is tested first because the subtraction is unsigned and would wrap for smaller
// numbers. The pointer goes into the names vector, so a later RegisterFormat may invalidate it;
// use it at once.
const std::string* registeredName(UINT format)
{
    const auto& names = state().names;
    if (format < CF_REGISTERED_FIRST || format - CF_REGISTERED_FIRST >= names.size())
        return nullptr;
    return &names[format - CF_REGISTERED_FIRST];
}

// The MIME type that carries a registered format's exact bytes under its name.
QString namedMime(const std::string& name)
{
    QString quoted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    // A double quote in the name would end the quoted value early, so it becomes an apostrophe.
    quoted.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(quoted);
}

// The standard MIME types other programs read a registered text format from.
QStringList standardMimes(const std::string& name)
{
    if (sameName(name, "Rich Text Format"))
        return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
    if (sameName(name, "Csv"))
        return {QStringLiteral("text/csv")};
    return {};
}

bool isUtf8(const QByteArray& bytes)
{
    return wavemill::detail::isLosslessUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Library text is UTF-8 where it is valid and Latin-1 otherwise; other programs get UTF-8.
QByteArray asUtf8(const QByteArray& bytes)
{
    // A lone byte E9 is not valid UTF-8, so it is read as Latin-1 and becomes C3 A9; valid UTF-8
    // passes through unchanged.
    return isUtf8(bytes) ? bytes : QString::fromLatin1(bytes).toUtf8();
}

// Cuts at the first zero byte, not the last: "ab\0cd\0" gives "ab". A block without a zero byte is
// kept whole.
QByteArray withoutTerminator(const QByteArray& block)
{
    qsizetype end = block.indexOf('\0');
    return end < 0 ? block : block.left(end);
}

QByteArray terminated(QByteArray text)
{
    if (!text.endsWith('\0'))
        text.append('\0');
    return text;
}

bool looksLikeRtf(const QByteArray& text)
{
    return text.startsWith("{\\rtf");
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// A linear search keeps numbers stable: names are appended and not removed, so an index stays
// valid for the life of the process. The first spelling registered is the one GetFormatName
// returns.
UINT CClipboard::RegisterFormat(LPCTSTR name)
{
    if (!name || !*name)
        return 0;
    auto& names = state().names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (sameName(names[i], name))
            return CF_REGISTERED_FIRST + UINT(i);
    // Refuses a new name once the table is full; names already in it are still found above.
    if (names.size() >= 0x3FFF)
        return 0;
    names.emplace_back(name);
    return CF_REGISTERED_FIRST + UINT(names.size() - 1);
}

CString CClipboard::GetFormatName(UINT format)
{
    const std::string* name = registeredName(format);
    return name ? CString(*name) : CString();
}

// The owner window is ignored. A second Open before Close fails and leaves the pending data as it
// was.
BOOL CClipboard::Open(CWnd*)
{
    ClipboardState& s = state();
    QClipboard* clipboard = systemClipboard();
    if (s.open || !clipboard)
        return FALSE;
    // Without Empty, new formats join what the clipboard already holds.
    s.pending = std::make_unique<QMimeData>();
    if (const QMimeData* current = clipboard->mimeData()) {
        for (const QString& format : current->formats())
            s.pending->setData(format, current->data(format));
        if (current->hasImage())
            s.pending->setImageData(current->imageData());
    }
    s.open = true;
    // Close publishes when this flag is set, so Open and Close with no write between them leave
    // the system clipboard untouched.
    s.changed = false;
    return TRUE;
}

BOOL CClipboard::Close()
{
    ClipboardState& s = state();
    if (!s.open)
        return FALSE;
    s.open = false;
    QClipboard* clipboard = systemClipboard();
    // setMimeData takes ownership, hence release; the reset below then frees the data just in the
    // case where nothing was published.
    if (s.changed && clipboard)
        clipboard->setMimeData(s.pending.release());
    s.pending.reset();
    s.changed = false;
    return TRUE;
}

BOOL CClipboard::IsOpen()
{
    return state().open;
}

BOOL CClipboard::Empty()
{
    ClipboardState& s = state();
    if (!s.open)
        return FALSE;
    s.pending = std::make_unique<QMimeData>();
    // Counts as a change by itself, so Empty followed directly by Close clears the system
    // clipboard.
    s.changed = true;
    return TRUE;
}

// A null pointer is accepted with size 0 and stores an empty block. The size limit applies before
// the conversion to a signed Qt size.
BOOL CClipboard::SetData(UINT format, const void* data, std::size_t size)
{
    ClipboardState& s = state();
    if (!s.open || (!data && size) || size > std::size_t(INT32_MAX))
        return FALSE;
    QByteArray block(static_cast<const char*>(data), qsizetype(size));
    if (format == CF_TEXT) {
        s.pending->setData(kExactText, block);
        s.pending->setText(QString::fromUtf8(asUtf8(withoutTerminator(block))));
    } else if (const std::string* name = registeredName(format)) {
        s.pending->setData(namedMime(*name), block);
        // For "Csv", the block "a,b\0" is kept whole under its own name, while text/csv receives
        // "a,b" without the terminator.
        QByteArray text = asUtf8(withoutTerminator(block));
        for (const QString& mime : standardMimes(*name)) {
            // Rich-text readers get the rich-text types only for real rich text;
            // plain text under them would paste as nothing.
            if (mime.contains(QLatin1String("rtf")) && !looksLikeRtf(text))
                continue;
            s.pending->setData(mime, text);
        }
    } else if (format == CF_ENHMETAFILE) {
        // Returns directly because SetEnhMetaFile sets the changed flag itself and may refuse an
        // empty block.
        return SetEnhMetaFile(data, size);
    } else {
        s.pending->setData(numberedMime(format), block);
    }
    s.changed = true;
    return TRUE;
}

BOOL CClipboard::SetMimeData(const char* mimeType, const void* data, std::size_t size)
{
    ClipboardState& s = state();
    if (!s.open || !mimeType || !*mimeType || (!data && size) || size > std::size_t(INT32_MAX))
        return FALSE;
    s.pending->setData(QString::fromLatin1(mimeType),
                       QByteArray(static_cast<const char*>(data), qsizetype(size)));
    s.changed = true;
    return TRUE;
}

BOOL CClipboard::SetBitmap(const CBitmap& bitmap)
{
    ClipboardState& s = state();
    const BitmapData* pixels = bitmap.pixels();
    if (!s.open || !pixels || pixels->image.isNull())
        return FALSE;
    // RGB32 has no alpha channel, so the image entry and the PNG made from it are both opaque.
    QImage image = pixels->image.convertToFormat(QImage::Format_RGB32);
    s.pending->setImageData(image);
    s.pending->setData(kPng, pngOf(image));
    s.changed = true;
    return TRUE;
}

BOOL CClipboard::SetEnhMetaFile(const void* bytes, std::size_t size)
{
    ClipboardState& s = state();
    if (!s.open || !bytes || size == 0 || size > std::size_t(INT32_MAX))
        return FALSE;
    QByteArray emf(static_cast<const char*>(bytes), qsizetype(size));
    s.pending->setData(kEmf, emf);
    s.pending->setData(kEmfLegacy, emf);
    // A metafile that cannot be drawn is still published as metafile bytes; just the picture
    // entries are left out, and the call succeeds.
    QImage rendering = wavemill::detail::RenderEnhMetaFile(bytes, size);
    if (!rendering.isNull()) {
        s.pending->setImageData(rendering);
        s.pending->setData(kPng, pngOf(rendering));
    }
    s.changed = true;
    return TRUE;
}

// The block is cleared first, so a failed call leaves it empty. Exact entries come back as they
// were stored; text taken from a common MIME type gets a terminator, so a foreign "abc" gives four
// bytes.
BOOL CClipboard::GetData(UINT format, std::vector<unsigned char>& block)
{
    block.clear();
    const QMimeData* m = currentData();
    if (!m)
        return FALSE;
    QByteArray found;
    bool have = false;
    if (format == CF_TEXT) {
        if ((have = m->hasFormat(kExactText)))
            found = m->data(kExactText);
        else if ((have = m->hasText()))
            found = terminated(m->text().toUtf8());
    } else if (const std::string* name = registeredName(format)) {
        if ((have = m->hasFormat(namedMime(*name)))) {
            found = m->data(namedMime(*name));
        } else {
            // Types are tried in the order of standardMimes, so text/rtf wins over application/rtf
            // when both are present.
            for (const QString& mime : standardMimes(*name))
                if ((have = m->hasFormat(mime))) {
                    found = terminated(m->data(mime));
                    break;
                }
        }
    } else if (format == CF_ENHMETAFILE) {
        return GetEnhMetaFile(block);
    } else if (format == CF_BITMAP) {
        if ((have = m->hasFormat(kPng)))
            found = m->data(kPng);
    } else {
        QString mime = numberedMime(format);
        if ((have = m->hasFormat(mime)))
            found = m->data(mime);
    }
    if (!have)
        return FALSE;
    block.assign(found.begin(), found.end());
    return TRUE;
}

BOOL CClipboard::IsFormatAvailable(UINT format)
{
    const QMimeData* m = currentData();
    if (!m)
        return FALSE;
    if (format == CF_TEXT)
        return m->hasFormat(kExactText) || m->hasText();
    if (format == CF_BITMAP)
        return m->hasImage() || m->hasFormat(kPng);
    if (format == CF_ENHMETAFILE)
        return m->hasFormat(kEmf) || m->hasFormat(kEmfLegacy);
    if (const std::string* name = registeredName(format)) {
        if (m->hasFormat(namedMime(*name)))
            return TRUE;
        for (const QString& mime : standardMimes(*name))
            if (m->hasFormat(mime))
                return TRUE;
        return FALSE;
    }
    return m->hasFormat(numberedMime(format));
}

// Prefers the decoded image and falls back to the PNG bytes when there is none or it does not
// convert to a QImage.
BOOL CClipboard::GetBitmap(CBitmap& bitmap)
{
    const QMimeData* m = currentData();
    if (!m)
        return FALSE;
    QImage image;
    if (m->hasImage())
        image = qvariant_cast<QImage>(m->imageData());
    if (image.isNull() && m->hasFormat(kPng))
        image = QImage::fromData(m->data(kPng), "PNG");
    if (image.isNull())
        return FALSE;
    image = image.convertToFormat(QImage::Format_RGB32);
    // RGB32 rows are whole 32-bit pixels in B, G, R, A byte order, as CreateBitmap reads them.
    std::vector<unsigned char> bits(std::size_t(image.width()) * std::size_t(image.height()) * 4);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), std::size_t(image.width()) * 4,
                    bits.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(image.width()) * 4));
    // The old bitmap is dropped here, after an image was found, so the earlier failures leave the
    // caller's bitmap alone.
    bitmap.DeleteObject();
    return bitmap.CreateBitmap(image.width(), image.height(), 1, 32, bits.data());
}

BOOL CClipboard::GetEnhMetaFile(std::vector<unsigned char>& bytes)
{
    bytes.clear();
    const QMimeData* m = currentData();
    if (!m)
        return FALSE;
    // Takes image/emf if present; otherwise the older type is assumed, and the next test rejects a
    // clipboard with neither.
    const QString& mime = m->hasFormat(kEmf) ? kEmf : kEmfLegacy;
    if (!m->hasFormat(mime))
        return FALSE;
    QByteArray data = m->data(mime);
    bytes.assign(data.begin(), data.end());
    return TRUE;
}
