#pragma once
// What a control module and the control container agree on. A control module
// is a shared library that exports the factory named kControlFactorySymbol; the
// container finds the module of a class identifier in the control registry
// (CControlRegistry.h), loads it and asks the factory for the control. The
// control makes its window as a child of the window it is given and is then
// called by dispatch number with typed arguments.
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"
#include "platform/core/CRect.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CWnd;

namespace wavemill::ui {

// The control's initial persisted state as a dialog template carries it:
// a 32-bit format version, the control's extent in hundredths of a millimetre
// (two 32-bit values) and the control's own bytes, all little-endian.
struct WAVEMILL_EXPORT ControlInitRecord {
    std::uint32_t version = 0;
    std::int32_t extentX = 0; // 0.01 mm
    std::int32_t extentY = 0; // 0.01 mm
    std::vector<std::uint8_t> controlBytes;

    // The record from its text form in a template: hexadecimal byte pairs,
    // blanks between them allowed. Empty for text that is not such a record
    // or holds fewer than the twelve bytes of the fixed part.
    static std::optional<ControlInitRecord> parse(std::string_view text);
};

// One argument (or the result) of a dispatch call.
struct WAVEMILL_EXPORT ControlValue {
    enum class Kind { None, DoubleArray, Int32, Double, Text, Int16 };
    Kind kind = Kind::None;
    const double* doubles = nullptr; // DoubleArray: by reference, valid during the call
    std::int32_t int32 = 0;
    double real = 0.0;
    std::string text;
    std::int16_t int16 = 0;

    static ControlValue ofDoubles(const double* values);
    static ControlValue ofInt32(std::int32_t value);
    static ControlValue ofDouble(double value);
    static ControlValue ofText(std::string_view value);
    static ControlValue ofInt16(std::int16_t value);
};

enum class InvokeStatus {
    Done,
    UnknownDispatch, // the control has no method of that number
    BadArguments     // the method exists but takes other arguments
};

// A control made by a module. The container owns it and deletes it (and with
// it the control's window) when its dialog goes.
class WAVEMILL_EXPORT CControlObject
{
public:
    virtual ~CControlObject();
    // The control's window, a child of the parent given to the factory.
    virtual CWnd* GetControlWindow() = 0;
    // Calls method dispatchNumber; result receives what a method returns.
    virtual InvokeStatus Invoke(long dispatchNumber, std::span<const ControlValue> arguments,
                                ControlValue& result) = 0;
};

// The factory a module exports: the control of classId as a child window of
// parent filling rect (parent's client coordinates), in the initial state of
// init; null for a class identifier the module does not make.
using ControlFactory = CControlObject* (*)(const char* classId, CWnd* parent, const RECT* rect,
                                           const ControlInitRecord* init);
inline constexpr const char* kControlFactorySymbol = "WavemillCreateControl";

} // namespace wavemill::ui
