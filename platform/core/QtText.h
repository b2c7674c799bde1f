#pragma once
// Text between the library's byte strings and Qt, in one place. Library text is
// UTF-8 where its bytes are UTF-8 and Latin-1 otherwise (names read from old
// worksheets), so no byte ever shows as a replacement character; text coming
// back from Qt is given as the bytes it was shown from when it is unchanged,
// and as UTF-8 when it was edited.
#include <QString>

#include <string>
#include <string_view>

namespace wavemill::detail {

// Whether the bytes are UTF-8 that decodes to text and encodes back to the
// same bytes (no stray continuation byte, overlong form or surrogate).
bool isLosslessUtf8(std::string_view bytes);

// UTF-8 where the bytes are lossless UTF-8, otherwise Latin-1 (every byte one
// character): the text always encodes back to the bytes it came from.
QString textFromBytes(std::string_view bytes);
// A null text is empty; a negative count means up to the terminating zero.
QString textFromBytes(const char* text, int count = -1);

// The bytes of text shown in Qt: original itself when text is what original
// decodes to (a field nobody edited), otherwise the text as UTF-8.
std::string textToBytes(const QString& text, std::string_view original = {});

// "&File" shows "File" (the F is the mnemonic); "&&" is a literal ampersand.
QString withoutMnemonics(const QString& text);

} // namespace wavemill::detail
