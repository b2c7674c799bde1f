/*
 * Converts byte strings to QString and back without losing bytes. isLosslessUtf8 decides whether
 * textFromBytes decodes as UTF-8 or as Latin-1, and textToBytes repeats that decoding to find out
 * whether the text was changed.
 */
#include "platform/core/QtText.h"

#include <QByteArray>

#include <cstring>

namespace wavemill::detail {

bool isLosslessUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        char32_t code = 0;
        // The lowest code point that needs this many bytes; anything below it is an overlong form.
        char32_t smallest = 0;
        if ((c & 0xE0) == 0xC0) {
            follow = 1;
            code = c & 0x1F;
            smallest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            code = c & 0x0F;
            smallest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            code = c & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap.
        if (bytes.size() - i - 1 < std::size_t(follow))
            return false;
        for (int k = 1; k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms such as C0 80, which decodes to 0, values past the Unicode range,
        // and surrogates.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += std::size_t(follow) + 1;
    }
    return true;
}

QString textFromBytes(std::string_view bytes)
{
    if (!isLosslessUtf8(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // Qt's decoder drops a leading byte order mark; the text keeps it, so that
    // it encodes back to the same bytes.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark) {
        const std::string_view rest = bytes.substr(byteOrderMark.size());
        return QChar(0xFEFF) + QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    }
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString textFromBytes(const char* text, int count)
{
    if (!text || count == 0)
        return QString();
    return textFromBytes(std::string_view(text, count < 0 ? std::strlen(text) : std::size_t(count)));
}

std::string textToBytes(const QString& text, std::string_view original)
{
    // Without this, an unedited Latin-1 byte E9 would come back as the two UTF-8 bytes C3 A9.
    if (text == textFromBytes(original))
        return std::string(original);
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

QString withoutMnemonics(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // Skipping the second ampersand keeps it from being read as a new marker: "A&&B" gives
            // "A&B". A single one at the end is dropped.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace wavemill::detail
