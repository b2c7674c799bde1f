/*
 * Creates an embedded control from a loadable module and forwards calls to it. A dialog item
 * supplies the class identifier and a hexadecimal record; the registry maps the class to a module
 * path, loadModule yields the module's factory, and the factory makes the control that the host
 * then owns. Calls go through Invoke, which turns exceptions and refusals into an empty result.
 * Failures are written to standard error and do not propagate to the dialog.
 */
#include "platform/ui/CControlHost.h"

#include "platform/ui/CControlRegistry.h"
#include "platform/ui/CDialog.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace wavemill::ui {

namespace {

// The first bytes of a record: version, extent across, extent down.
constexpr std::size_t kFixedRecordBytes = 12;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The caller must make sure that four bytes exist from the given position. Bytes 10 27 00 00 give
// 10000.
std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16)
           | (std::uint32_t(bytes[at + 3]) << 24);
}

void report(const std::string& message)
{
    // One finished line; the text is an argument, never a format.
    std::fprintf(stderr, "%s\n", message.c_str());
}

// Modules stay loaded once loaded: controls they made may outlive any one
// dialog, and unloading code that still has objects alive would be fatal.
struct LoadedModule {
    // Null exactly when error holds a message.
    ControlFactory factory = nullptr;
    std::string error;
};

// Results are cached by path, failures included, so a module that failed once is not tried again
// in this process. The lock is held while the library loads, so two threads cannot load and record
// the same path twice; a module's start-up code must therefore not come back here.
LoadedModule loadModule(const std::string& path)
{
    static std::mutex mutex;
    static std::map<std::string, LoadedModule> loaded;
    std::lock_guard lock(mutex);
    if (auto found = loaded.find(path); found != loaded.end())
        return found->second;
    LoadedModule module;
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of at a
    // later call. The handle is not kept, as nothing closes it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        module.error = "cannot load control module " + path + ": " + (why ? why : "unknown error");
    } else if (void* symbol = dlsym(handle, kControlFactorySymbol)) {
        module.factory = reinterpret_cast<ControlFactory>(symbol);
    } else {
        module.error = "control module " + path + " has no " + kControlFactorySymbol;
    }
    loaded.emplace(path, module);
    return module;
}

} // namespace

// Reads pairs of hexadecimal digits. Blanks may stand between bytes but not inside one: "01 00" is
// two bytes, "0 1" is refused. At least 12 bytes are needed; what follows them is kept unread for
// the control.
std::optional<ControlInitRecord> ControlInitRecord::parse(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // The first digit of a byte still waiting for its second, or -1 between bytes.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (high >= 0)
                return std::nullopt; // half a byte
            continue;
        }
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(std::uint8_t(high * 16 + digit));
            high = -1;
        }
    }
    // Catches an odd digit at the end of the text, and guarantees the bytes that the fixed fields
    // below read.
    if (high >= 0 || bytes.size() < kFixedRecordBytes)
        return std::nullopt;
    ControlInitRecord record;
    record.version = littleEndian32(bytes, 0);
    record.extentX = std::int32_t(littleEndian32(bytes, 4));
    record.extentY = std::int32_t(littleEndian32(bytes, 8));
    record.controlBytes.assign(bytes.begin() + kFixedRecordBytes, bytes.end());
    return record;
}

// Keeps the pointer and copies no numbers, so the array must outlive the call it is passed to. The
// length travels as a separate argument, as in InvokeData.
ControlValue ControlValue::ofDoubles(const double* values)
{
    ControlValue v;
    v.kind = Kind::DoubleArray;
    v.doubles = values;
    return v;
}

ControlValue ControlValue::ofInt32(std::int32_t value)
{
    ControlValue v;
    v.kind = Kind::Int32;
    v.int32 = value;
    return v;
}

ControlValue ControlValue::ofDouble(double value)
{
    ControlValue v;
    v.kind = Kind::Double;
    v.real = value;
    return v;
}

// Copies the text, so unlike the array above it does not depend on the caller's storage.
ControlValue ControlValue::ofText(std::string_view value)
{
    ControlValue v;
    v.kind = Kind::Text;
    v.text = std::string(value);
    return v;
}

ControlValue ControlValue::ofInt16(std::int16_t value)
{
    ControlValue v;
    v.kind = Kind::Int16;
    v.int16 = value;
    return v;
}

CControlObject::~CControlObject() = default;

CControlHost::CControlHost() = default;

CControlHost::~CControlHost() { DestroyControl(); }

// Needs both the live item, which becomes the control's parent, and its template entry, which
// holds the class and record. An earlier control is destroyed first, even if the new one then
// fails.
BOOL CControlHost::CreateFromDialogItem(CDialog& dialog, int itemId)
{
    DestroyControl();
    CDialogItem* item = dialog.GetDlgItem(itemId);
    const wavemill::res::DialogTemplate* tmpl = dialog.GetTemplate();
    const wavemill::res::DialogControl* control = tmpl ? tmpl->findControl(itemId) : nullptr;
    if (!item || !control) {
        report("control container: the dialog has no item " + std::to_string(itemId));
        return FALSE;
    }
    std::optional<ControlInitRecord> init = ControlInitRecord::parse(control->text);
    if (!init) {
        report("control container: item " + std::to_string(itemId) + " of class " + control->className
               + " has no valid initialisation record; the control starts from its defaults");
        // A bad record is not fatal: creation goes on with a default-constructed one.
        init = ControlInitRecord{};
    }
    RECT client{};
    item->GetClientRect(&client);
    return CreateControl(control->className.c_str(), item, client, *init);
}

BOOL CControlHost::CreateControl(const char* classId, CWnd* parent, const RECT& rect,
                                 const ControlInitRecord& init)
{
    DestroyControl();
    m_classId = classId ? classId : "";
    // The new control gets a fresh set, so a method number that failed on the previous control is
    // reported again.
    m_reported.clear();
    const std::string module = CControlRegistry::ModuleForClass(m_classId);
    if (module.empty()) {
        report("control container: no control module is registered for class " + m_classId + " (in "
               + CControlRegistry::RegistrationFile() + ")");
        return FALSE;
    }
    const LoadedModule loaded = loadModule(module);
    if (!loaded.factory) {
        report("control container: " + loaded.error);
        return FALSE;
    }
    CControlObject* made = nullptr;
    // An exception from the module's factory is treated like a null result, so both end in the
    // same report.
    try {
        made = loaded.factory(m_classId.c_str(), parent, &rect, &init);
    } catch (...) {
        made = nullptr;
    }
    // A control without a window counts as a failure and is deleted here. The factory's result
    // belongs to this host from the moment it returns.
    if (!made || !made->GetControlWindow()) {
        delete made;
        report("control container: control module " + module + " made no control of class " + m_classId);
        return FALSE;
    }
    m_control.reset(made);
    return TRUE;
}

void CControlHost::DestroyControl() { m_control.reset(); }

CWnd* CControlHost::GetControlWindow() const { return m_control ? m_control->GetControlWindow() : nullptr; }

// The argument list lives just for this call, so a control that needs the values later must copy
// them.
ControlValue CControlHost::Invoke(long dispatchNumber, std::initializer_list<ControlValue> arguments)
{
    ControlValue result;
    if (!m_control)
        return result; // the missing control was reported when it was created
    InvokeStatus status = InvokeStatus::Done;
    try {
        status = m_control->Invoke(dispatchNumber, std::span<const ControlValue>(arguments.begin(), arguments.size()),
                                   result);
    } catch (...) {
        // An exception is reported like refused arguments.
        status = InvokeStatus::BadArguments;
    }
    if (status != InvokeStatus::Done) {
        // insert tells whether the number is new, so a method called on every redraw prints one
        // line and not a flood.
        if (m_reported.insert(dispatchNumber).second)
            report("control container: control " + m_classId + (status == InvokeStatus::UnknownDispatch
                                                                     ? " has no method "
                                                                     : " refused the arguments of method ")
                   + std::to_string(dispatchNumber));
        // A fresh value is returned because the control may have partly filled result before it
        // failed.
        return ControlValue{};
    }
    return result;
}

void CControlHost::InvokeData(long dispatchNumber, const double* values, std::int32_t count, double low, double high,
                              const char* name)
{
    Invoke(dispatchNumber, {ControlValue::ofDoubles(values), ControlValue::ofInt32(count), ControlValue::ofDouble(low),
                            ControlValue::ofDouble(high), ControlValue::ofText(name ? name : "")});
}

void CControlHost::InvokeSet(long dispatchNumber, std::int16_t value)
{
    Invoke(dispatchNumber, {ControlValue::ofInt16(value)});
}

// Just a 16-bit result is accepted; a result of another kind, even a 32-bit number, gives 0.
std::int16_t CControlHost::InvokeGet(long dispatchNumber)
{
    const ControlValue result = Invoke(dispatchNumber);
    return result.kind == ControlValue::Kind::Int16 ? result.int16 : 0;
}

} // namespace wavemill::ui
