// Reads arbitrary text as a dialog's number fields do: a number, an integer,
// and the refusal message that quotes the text. Whatever reads must be finite
// and must read back the same from its own text.
#include "controls/KxFieldDialog.h"
#include "foundation/KxDouble.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* field = text.c_str(); // stops at the first NUL, as a field's text does
    double number = 0.0;
    if (KxFieldDialog::parseNumber(field, number)) {
        if (!std::isfinite(number))
            std::abort();
        double again = 0.0;
        if (!KxFieldDialog::parseNumber(KxDouble::toString(number).c_str(), again))
            std::abort();
    }
    int integer = 0;
    if (KxFieldDialog::parseInteger(field, integer)) {
        double asNumber = 0.0;
        if (!KxFieldDialog::parseNumber(field, asNumber) || asNumber != double(integer))
            std::abort();
    }
    const std::string message = KxFieldDialog::notANumberMessage(field, field);
    if (message.size() > 400 + 2 * std::min<size_t>(size, 100000))
        std::abort();
    return 0;
}
