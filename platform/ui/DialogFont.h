#pragma once
// Dialog fonts and dialog units. A template's font is asked for by face name
// and point size; the sans-serif dialog faces ("Arial", "MS Sans Serif", ...)
// resolve to Liberation Sans, which has Arial's metrics, so that controls sized
// for the original font fit. Dialog units are a quarter of the font's average
// character width horizontally and an eighth of its height vertically.
#include <QFont>

#include <string>

namespace wavemill::detail {

// The font of a template (an empty face gives the default 8-point dialog font).
QFont dialogFont(const std::string& faceName, int pointSize, int weight = 0, bool italic = false);
// The font's average character width and height in pixels.
void dialogBaseUnits(const QFont& font, int& baseX, int& baseY);
// units * base / divisor, rounded half away from zero.
int dialogUnitsToPixels(int units, int base, int divisor);

} // namespace wavemill::detail
