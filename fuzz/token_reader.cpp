// Feeds arbitrary bytes to the token reader: every token kind, skips, seeks and
// line reads in an order chosen by the first byte; string tokens also feed
// the decimal conversions and the date format. Reader errors are expected;
// anything else (a crash, an overrun, a hang) is a fault.
#include "foundation/KxBitSet.h"
#include "foundation/KxDate.h"
#include "foundation/KxDouble.h"
#include "foundation/KxInteger.h"
#include "foundation/KxException.h"
#include "io/KxFileReader.h"
#include "platform/core/CPoint.h"
#include "platform/core/CRect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned program = data[0];
    KxFileReader reader(std::make_unique<std::istringstream>(
        std::string(reinterpret_cast<const char*>(data) + 1, size - 1)));
    // Enough steps to drain any input of the fuzzer's size limits.
    for (int step = 0; step < 64 && reader.ready(); ++step) {
        try {
            switch ((program + unsigned(step)) % 10) {
            case 0: {
                // A string token also goes through the number and date forms that
                // take outside text: decimal conversions and a date format.
                KxString s;
                reader >> s;
                (void)KxDouble(s.c_str());
                (void)KxInteger(s.c_str());
                (void)KxDate(86400 * 365).toString(s.c_str());
                break;
            }
            case 1: { double d; reader >> d; break; }
            case 2: { int i; reader >> i; break; }
            case 3: { CPoint p; reader >> p; break; }
            case 4: { CRect r; reader >> r; break; }
            case 5: { KxBitSet b; reader >> b; break; }
            case 6: (void)reader.readLine(); break;
            case 7: reader.seek("ab c"); break;
            case 8: reader >> " ,"; break;
            case 9: { long l; reader >> l; reader.skip(3); break; }
            }
        } catch (KxException* e) {
            e->Delete();
        }
    }
    return 0;
}
