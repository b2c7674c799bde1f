/*
 * Stores font descriptions in font objects and turns a description into a QFont. The creation
 * methods end in CreateFontIndirect, which attaches a private copy; the point-size ones first
 * convert tenths of a point into a logical height. Nothing is resolved at creation: resolveFont
 * later picks the family through resolveFaceName and the pixel size from the height, the scale and
 * the cached cellRatio.
 */
#include "platform/gdi/CFont.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiInternal.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Ratio of cell height (ascent + descent) to character height for a family.
double cellRatio(const QString& family)
{
    // The cache is shared by all threads. The lock is held while measuring too, so a family is
    // probed once.
    static std::mutex lock;
    static QHash<QString, double> ratios;
    std::lock_guard guard(lock);
    auto found = ratios.constFind(family);
    if (found != ratios.constEnd())
        return *found;
    QFont probe(family);
    // A large probe size keeps rounding in the metrics small: an ascent of 900 and a descent of
    // 250 give 1.15.
    probe.setPixelSize(1000);
    QFontMetricsF metrics(probe);
    double ratio = (metrics.ascent() + metrics.descent()) / 1000.0;
    // Written as a negated test so that NaN also falls back to 1.15.
    if (!(ratio > 0.5 && ratio < 3.0))
        ratio = 1.15;
    ratios.insert(family, ratio);
    return ratio;
}

} // namespace

// Compares trimmed, lower-case names with the alias lists. A name found nowhere is returned as it
// was given.
QString wavemill::detail::resolveFaceName(const char* faceName, BYTE pitchAndFamily)
{
    QString face = QString::fromLatin1(faceName ? faceName : "").trimmed().toLower();
    static const char* const sans[] = {"arial", "helvetica", "ms sans serif", "ms shell dlg",
                                       "ms shell dlg 2", "microsoft sans serif", "tahoma",
                                       "segoe ui", "liberation sans", "sans-serif", "sans serif"};
    static const char* const serif[] = {"times new roman", "times", "ms serif", "liberation serif",
                                        "serif"};
    static const char* const mono[] = {"courier new", "courier", "fixedsys", "terminal",
                                       "lucida console", "liberation mono", "monospace"};
    for (const char* name : sans)
        if (face == QLatin1String(name))
            return QStringLiteral("Liberation Sans");
    for (const char* name : serif)
        if (face == QLatin1String(name))
            return QStringLiteral("Liberation Serif");
    for (const char* name : mono)
        if (face == QLatin1String(name))
            return QStringLiteral("Liberation Mono");
    // A null name has become an empty string by now, so it returns from this branch and never
    // reaches the conversion at the end. Only the low two bits of pitchAndFamily hold the pitch.
    if (face.isEmpty() || face == QLatin1String("system") || face == QLatin1String("dejavu sans")) {
        if ((pitchAndFamily & 0x3) == FIXED_PITCH)
            return QStringLiteral("DejaVu Sans Mono");
        return QStringLiteral("DejaVu Sans");
    }
    return QString::fromLatin1(faceName);
}

QFont wavemill::detail::resolveFont(const LOGFONT& lf, double yScale)
{
    // The extra zero byte ends the string even when the name fills all LF_FACESIZE bytes.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    const QString family = wavemill::detail::resolveFaceName(face, lf.lfPitchAndFamily);
    QFont font(family);
    font.setStyleHint((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH ? QFont::Monospace : QFont::SansSerif);
    // A flipped axis has a negative scale, so only its size counts. Zero, NaN and infinity are
    // replaced by 1.
    double scale = std::fabs(yScale);
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    // A negative height is the character height; a positive one is the cell height and is divided
    // by the ratio. At scale 2 and ratio 1.25, -20 gives 40 pixels and 20 gives 32. Zero stands
    // for a cell of 16.
    double em;
    if (lf.lfHeight < 0)
        em = -double(lf.lfHeight) * scale;
    else if (lf.lfHeight > 0)
        em = double(lf.lfHeight) * scale / cellRatio(family);
    else
        em = 16.0 * scale / cellRatio(family);
    em = std::clamp(em, 1.0, 4000.0);
    font.setPixelSize(std::max(1, int(std::lround(em))));
    // Zero or a negative weight means normal; others are held within 100 to 900.
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(int(lf.lfWeight), 100, 900);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    // The average width is measured on the font as set up so far, then the stretch is the wanted
    // width in percent of it: 10 wanted against 8 measured gives 125. Zero and negative widths
    // keep the natural width.
    if (lf.lfWidth > 0) {
        QFontMetricsF metrics(font);
        double average = metrics.averageCharWidth();
        if (average > 0) {
            int stretch = roundToInt(100.0 * double(lf.lfWidth) * scale / average);
            font.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    return font;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return FALSE;
    auto data = std::make_shared<FontData>();
    data->logFont = *logFont;
    // The caller's array may be full, so the last byte is forced to NUL in the stored copy.
    data->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    attach(data);
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                       BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR faceName)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // lf starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays terminated.
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT lf{};
    // Holds tenths of a point for now; CreatePointFontIndirect replaces it with a logical height.
    lf.lfHeight = pointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc)
{
    if (!logFont)
        return FALSE;
    LOGFONT lf = *logFont;
    // Tenths of a point to device pixels, then to logical units of the device.
    int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // 720 is 72 points per inch times 10. A lfHeight of 120, which is 12 points, gives 16 pixels
    // at 96 dpi.
    POINT pt{0, roundToInt(double(dpi) * double(lf.lfHeight) / 720.0)};
    POINT origin{0, 0};
    if (dc) {
        dc->DPtoLP(&pt);
        dc->DPtoLP(&origin);
    }
    // Subtracting the converted origin removes any offset in the mapping and leaves only its
    // scale. The minus sign marks a character height for resolveFont.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const
{
    const FontData* font = gdiCast<FontData>(data(), GdiKind::Font);
    if (!font || !logFont)
        return 0;
    *logFont = font->logFont;
    return int(sizeof(LOGFONT));
}

// The cast yields null when the index belongs to a pen or brush, or to no stock object.
CFont* CFont::FromStock(int index)
{
    return dynamic_cast<CFont*>(CGdiObject::FromStock(index));
}
