/*
 * Turns a template's face name, size and weight into a QFont, and measures that font for laying
 * out dialogs. Point sizes and dialog units share one rounding helper, and no pixel or base size
 * falls below 1.
 */
#include "platform/ui/DialogFont.h"

#include <QFontMetrics>

#include <cstdlib>

namespace {

QString dialogFamily(const std::string& faceName)
{
    const QString face = QString::fromUtf8(faceName.c_str()).trimmed().toLower();
    static const char* const sans[] = {"",       "arial",        "helvetica",        "ms sans serif",
                                       "ms shell dlg", "ms shell dlg 2", "microsoft sans serif", "tahoma",
                                       "segoe ui", "system",     "liberation sans"};
    for (const char* name : sans) {
        if (face == QLatin1String(name))
            return QStringLiteral("Liberation Sans");
    }
    return QString::fromUtf8(faceName.c_str());
}

} // namespace

QFont wavemill::detail::dialogFont(const std::string& faceName, int pointSize, int weight, bool italic)
{
    QFont font(dialogFamily(faceName));
    font.setStyleHint(QFont::SansSerif);
    // Point sizes are taken at 96 dots per inch, whatever the screen says, so a
    // dialog has the same pixel layout on every machine.
    font.setPixelSize(std::max(1, wavemill::detail::dialogUnitsToPixels(pointSize, 96, 72)));
    if (weight >= 600)
        font.setBold(true);
    font.setItalic(italic);
    return font;
}

void wavemill::detail::dialogBaseUnits(const QFont& font, int& baseX, int& baseY)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Averages the 52 letters in two steps, the second rounding up: a width of 350 gives 350 / 26
    // = 13, then (13 + 1) / 2 = 7.
    baseX = std::max(1, (width / 26 + 1) / 2);
    baseY = std::max(1, metrics.height());
}

int wavemill::detail::dialogUnitsToPixels(int units, int base, int divisor)
{
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    // Division truncates toward zero, so half is added to the magnitude and the sign restored. 8
    // points: 8 * 96 = 768, (768 + 36) / 72 = 11 pixels.
    return int(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}
