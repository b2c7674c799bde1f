// The drawing context: text output, measuring and formatted text.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCInternal.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiInternal.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

using wavemill::detail::clampDevice;

QFont CDCPrivate::deviceFont() const
{
    // Without a selected font, the zeroed LOGFONT is resolved instead. Passing the vertical scale
    // makes the result a device-pixel font, so what QFontMetrics measures from it is in device
    // units and must be converted for callers.
    const FontData* font = gdiCast<FontData>(s.fontData, GdiKind::Font);
    LOGFONT lf{};
    if (font)
        lf = font->logFont;
    return wavemill::detail::resolveFont(lf, yScale());
}

// ---------------------------------------------------------------------------
// Text

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count)
{
    // A negative count draws nothing here, whereas DrawText takes it to mean a null-terminated
    // string.
    return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? 0 : UINT(count), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

// Text is measured and placed in device pixels, then recorded, then painted, and last of all the
// current position moves if TA_UPDATECP is set. When dx is given, it must hold an entry for each
// character of the converted string.
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx)
{
    if (count > 0x100000)
        return FALSE;
    const QString str = textFromBytes(text, int(count));
    const QFont font = d->deviceFont();
    const QFontMetrics metrics(font);
    const UINT align = d->s.textAlign;
    const bool updateCP = (align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    const QPoint logicalRef = updateCP ? d->s.currentPos : QPoint(x, y);
    const QPoint ref = d->toDevice(logicalRef.x(), logicalRef.y());

    // Character advances in device units; the natural ones come from the
    // positions of the glyphs in the whole string.
    std::vector<int> natural;
    // Each advance is the difference between two prefix widths, so kerning is included. Measuring
    // every prefix costs time that grows with the square of the length, so strings above 512
    // characters skip it and natural stays empty.
    if ((dx || d->recorder) && str.size() <= 512) {
        int previous = 0;
        for (qsizetype i = 1; i <= str.size(); ++i) {
            const int next = metrics.horizontalAdvance(str.left(i));
            natural.push_back(next - previous);
            previous = next;
        }
    }
    std::vector<int> advances;
    int width = 0;
    if (dx) {
        double position = 0;
        int previous = 0;
        for (qsizetype i = 0; i < str.size(); ++i) {
            // Rounding the running position rather than each step keeps errors from adding up.
            // With dx of 3, 3, 3 at scale 1.5 the positions 4.5, 9 and 13.5 round to 5, 9 and 14,
            // so the advances are 5, 4 and 5, while single rounding would total 15. The clamp
            // keeps llround within its range.
            position += dx[i] * d->xScale();
            int next = clampDevice(std::llround(std::clamp(position, -1e12, 1e12)));
            advances.push_back(next - previous);
            previous = next;
        }
        width = previous;
        if (advances == natural)
            advances.clear();  // same as drawing the string whole
    } else {
        width = metrics.horizontalAdvance(str);
    }
    const int ascent = metrics.ascent(), descent = metrics.descent();
    int x0 = ref.x();
    // TA_CENTER contains the TA_RIGHT bit, so it is compared as a whole and tested first;
    // otherwise centred text would pass for right-aligned. TA_BASELINE contains TA_BOTTOM in the
    // same way.
    if ((align & TA_CENTER) == TA_CENTER)
        x0 -= width / 2;
    else if (align & TA_RIGHT)
        x0 -= width;
    // With ascent 12, descent 3 and y = 100, the baseline is 112 for top alignment, 100 for
    // baseline and 97 for bottom.
    int baseline = ref.y() + ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = ref.y();
    else if (align & TA_BOTTOM)
        baseline = ref.y() - descent;
    // A caller's dx values can add up to a negative width, which the box takes as 0.
    const QRect textBox(x0, baseline - ascent, std::max(width, 0), ascent + descent);
    const QRect optionRect =
        rect ? d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom) : QRect();

    const FontData* fontData = gdiCast<FontData>(d->s.fontData, GdiKind::Font);
    // lfEscapement counts tenths of a degree, so 900 means 90 degrees counter-clockwise.
    const double angle = fontData ? fontData->logFont.lfEscapement / 10.0 : 0.0;
    QRect bounds = textBox;
    if (angle != 0) {
        // For turned text, a square around the reference point is used that holds the text at any
        // angle. Width 80, ascent 12 and descent 3 give a radius of 97.
        const int radius = width + ascent + descent + 2;
        bounds = QRect(ref.x() - radius, ref.y() - radius, 2 * radius, 2 * radius);
    }
    // Clipping can only shrink the painted area, while an opaque rectangle is filled whole and so
    // must lie inside the bounds even where there is no text.
    if ((options & ETO_CLIPPED) && rect)
        bounds &= optionRect;
    if ((options & ETO_OPAQUE) && rect)
        bounds |= optionRect;

    if (d->recorder) {
        std::vector<int> logicalDx;
        if (dx) {
            logicalDx.assign(dx, dx + str.size());
        } else {
            // The recorder needs logical advances even when the caller gave none. Strings too long
            // for the prefix measurement fall back to measuring each character alone, which is
            // linear in the length.
            std::vector<int> device = natural;
            if (device.empty())
                for (QChar ch : str)
                    device.push_back(metrics.horizontalAdvance(ch));
            double position = 0;
            int previous = 0;
            for (int advance : device) {
                // Again the running position is rounded: device advances 7, 7, 7 at scale 2 give
                // 3.5, 7 and 10.5, hence logical 4, 3 and 4.
                position += advance / d->xScale();
                const int next = clampDevice(std::llround(std::clamp(position, -1e12, 1e12)));
                logicalDx.push_back(next - previous);
                previous = next;
            }
        }
        d->recorder->extTextOut(logicalRef.x(), logicalRef.y(), options, rect, str, logicalDx, bounds);
    }

    const QColor textColor = toQColor(d->s.textColor), bkColor = toQColor(d->s.bkColor);
    const bool opaque = d->s.bkMode == OPAQUE;
    d->paint(bounds.adjusted(-1, -1, 1, 1), R2_COPYPEN, [&](QPainter& p) {
        // The option rectangle is filled and the clip set before the rotation, so both stay
        // upright while the text turns.
        if ((options & ETO_OPAQUE) && rect)
            p.fillRect(optionRect, bkColor);
        if ((options & ETO_CLIPPED) && rect)
            p.setClipRect(optionRect, Qt::IntersectClip);
        if (angle != 0) {
            // Moving the origin to the reference point and back makes the text turn about that
            // point. The sign is reversed because Qt's positive angles run clockwise on a surface
            // whose y grows downwards.
            p.translate(ref);
            p.rotate(-angle);
            p.translate(-ref);
        }
        // This background belongs to the OPAQUE background mode, not to ETO_OPAQUE. It is drawn
        // after the rotation, so it turns with the text.
        if (opaque && !str.isEmpty())
            p.fillRect(textBox, bkColor);
        p.setFont(font);
        p.setPen(textColor);
        if (advances.empty()) {
            p.drawText(QPoint(x0, baseline), str);
        } else {
            int position = x0;
            for (qsizetype i = 0; i < str.size(); ++i) {
                p.drawText(QPoint(position, baseline), QString(str[i]));
                position += advances[std::size_t(i)];
            }
        }
    });
    if (updateCP) {
        // The width is in device pixels but the current position is logical, so it is converted
        // first.
        CSize advance(width, 0);
        DPtoLP(&advance);
        d->s.currentPos.rx() += advance.cx;
    }
    return TRUE;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    const QString str = textFromBytes(text, count);
    const QFontMetrics metrics(d->deviceFont());
    CSize size(metrics.horizontalAdvance(str), metrics.height());
    DPtoLP(&size);
    // A mapping that flips an axis can make the converted size negative, while an extent is a
    // plain length. The height is that of the font and doesn't depend on the text.
    size.cx = std::abs(size.cx);
    size.cy = std::abs(size.cy);
    return size;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCTSTR text, int count) const
{
    return GetTextExtent(text, count);
}

CSize CDC::GetOutputTextExtent(const CString& text) const
{
    return GetTextExtent(text);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFont font = d->deviceFont();
    const QFontMetrics metrics(font);
    const FontData* fontData = gdiCast<FontData>(d->s.fontData, GdiKind::Font);
    // A scale of 0 is replaced by 1 so that the two conversions below never divide by zero.
    const double sy = std::fabs(d->yScale()) > 0 ? std::fabs(d->yScale()) : 1.0;
    const double sx = std::fabs(d->xScale()) > 0 ? std::fabs(d->xScale()) : 1.0;
    auto ly = [sy](int v) { return LONG(roundToInt(v / sy)); };
    auto lx = [sx](int v) { return LONG(roundToInt(v / sx)); };
    *tm = TEXTMETRIC{};
    tm->tmAscent = ly(metrics.ascent());
    tm->tmDescent = ly(metrics.descent());
    // The height is the sum of the rounded parts, so it agrees with them exactly. At scale 3, an
    // ascent of 10 and a descent of 4 become 3 and 1, giving 4, where 14 / 3 would round to 5.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - ly(font.pixelSize()));
    tm->tmExternalLeading = std::max<LONG>(0, ly(metrics.leading()));
    tm->tmAveCharWidth = lx(metrics.horizontalAdvance(QLatin1Char('x')));
    tm->tmMaxCharWidth = lx(metrics.maxWidth());
    // A weight of 0 in the LOGFONT means no preference and is reported as FW_NORMAL.
    tm->tmWeight = fontData && fontData->logFont.lfWeight > 0 ? fontData->logFont.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = d->caps.logPixelsX;
    tm->tmDigitizedAspectY = d->caps.logPixelsY;
    tm->tmFirstChar = 32;
    tm->tmLastChar = char(126);
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = font.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    // Bit 0 set means variable pitch; bit 2 a scalable (TrueType) font.
    const bool fixedPitch = fontData && (fontData->logFont.lfPitchAndFamily & 3) == FIXED_PITCH;
    tm->tmPitchAndFamily = BYTE((fixedPitch ? 0 : 1) | 4 | (fixedPitch ? FF_MODERN : FF_SWISS));
    tm->tmCharSet = fontData ? fontData->logFont.lfCharSet : ANSI_CHARSET;
    return TRUE;
}

BOOL CDC::GetOutputTextMetrics(TEXTMETRIC* metrics) const
{
    return GetTextMetrics(metrics);
}

// The text is split into lines, which are measured, shortened if asked, and then either reported
// through rect or drawn. All layout is in logical units, and the result is the total height of the
// lines.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format)
{
    if (!rect)
        return 0;
    if (!text)
        count = 0;
    else if (count < 0)
        count = int(std::strlen(text));
    QString str = textFromBytes(text, count);
    // Prefixes are handled before any measuring, so that widths and line breaks match the text
    // that is drawn.
    if (!(format & DT_NOPREFIX))
        str = wavemill::detail::withoutMnemonics(str);

    const QFontMetrics metrics(d->deviceFont());
    const double xScale = std::fabs(d->xScale()) > 0 ? std::fabs(d->xScale()) : 1.0;
    auto measure = [&metrics, xScale](const QString& line) {
        return roundToInt(metrics.horizontalAdvance(line) / xScale);
    };
    const CSize lineSize = GetTextExtent("Xg", 2);
    const int lineHeight = lineSize.cy;
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    // With DT_TABSTOP, bits 8 to 15 of format carry the tab size in characters; 0 falls back to 8.
    int tabChars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
    if (tabChars <= 0)
        tabChars = 8;
    // At least 1, because expandTabs divides by it.
    const int tabWidth = std::max<int>(1, tabChars * tm.tmAveCharWidth);

    auto expandTabs = [&](const QString& line) {
        if (!(format & DT_EXPANDTABS) || !line.contains(QLatin1Char('\t')))
            return line;
        QString result;
        for (QChar ch : line) {
            if (ch != QLatin1Char('\t')) {
                result += ch;
                continue;
            }
            // The next stop lies strictly beyond the present width: with stops every 40 units, a
            // width of 30 goes to 40 and a width of exactly 40 goes to 80. At least one space is
            // added, and the padding may pass the stop by part of a space.
            const int target = (measure(result) / tabWidth + 1) * tabWidth;
            do
                result += QLatin1Char(' ');
            while (measure(result) < target);
        }
        return result;
    };

    const int width = rect->right - rect->left;
    std::vector<QString> lines;
    if (format & DT_SINGLELINE) {
        QString line = str;
        line.remove(QLatin1Char('\r'));
        // In single-line mode a line feed becomes a space, and DT_WORDBREAK has no effect.
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.push_back(expandTabs(line));
    } else {
        QString normalised = str;
        normalised.remove(QLatin1Char('\r'));
        for (const QString& raw : normalised.split(QLatin1Char('\n'))) {
            QString line = expandTabs(raw);
            if (!(format & DT_WORDBREAK) || measure(line) <= width) {
                lines.push_back(line);
                continue;
            }
            // Break at spaces so that each piece fits; a single long word stays whole.
            QString current;
            for (const QString& word : line.split(QLatin1Char(' '))) {
                QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
                // Words are added while they fit. The space where a line breaks goes into neither
                // line, and the test for an empty current stops an overlong word from pushing out
                // a blank line first.
                if (!current.isEmpty() && measure(candidate) > width) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
            }
            lines.push_back(current);
        }
    }
    if (format & DT_END_ELLIPSIS) {
        const QString dots = QStringLiteral("...");
        for (QString& line : lines) {
            if (measure(line) <= width)
                continue;
            // The longest start of the line that fits with the dots (advances
            // only grow with the length, so a binary search finds it).
            qsizetype fits = 0, tooLong = line.size();
            // The whole line is known to be too wide, so tooLong starts at its length. If 6 of 10
            // characters fit, the middles 5, 7 and 6 narrow the range to 6 and 7. When not even
            // the dots fit, fits stays 0 and only the dots are left.
            while (tooLong - fits > 1) {
                const qsizetype middle = fits + (tooLong - fits) / 2;
                if (measure(line.left(middle) + dots) <= width)
                    fits = middle;
                else
                    tooLong = middle;
            }
            line = line.left(fits) + dots;
        }
    }

    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, measure(line));
    const int total = lineHeight * int(lines.size());
    // DT_CALCRECT changes the caller's rectangle and returns without drawing. The width reflects
    // any wrapping and ellipsis already applied.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = rect->top;
    // Vertical placement applies to single-line text only. In a rectangle from 0 to 40 with a line
    // height of 16, centring gives y = 12 and bottom alignment gives 24.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // The x and y worked out below are top-left corners, so the caller's alignment is set aside
    // until the loop ends. This also switches off TA_UPDATECP, which would make ExtTextOut ignore
    // them.
    const UINT savedAlign = SetTextAlign(TA_LEFT | TA_TOP);
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const QString& line : lines) {
        const int lineWidth = measure(line);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        const std::string bytes = textToBytes(line);
        // The count is the length in bytes, as ExtTextOut converts from bytes itself. An empty
        // line draws nothing but still moves y down.
        if (!bytes.empty())
            ExtTextOut(x, y, options, rect, bytes.c_str(), UINT(bytes.size()), nullptr);
        y += lineHeight;
    }
    SetTextAlign(savedAlign);
    return total;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}
