#pragma once
// The text resource script: dialog templates, popup menus, string tables and the
// image files named by BITMAP, CURSOR and ICON statements. The same strict parser
// serves the build-time resource compiler and run-time loading; it reports the
// first error with its line and column and never trusts its input.
#include "platform/core/WavemillExport.h"
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wavemill::res {

// A resource is named either by a number or by a name; names compare without
// regard to case.
struct WAVEMILL_EXPORT ResourceId {
    bool numeric = false;
    int number = 0;
    std::string name;

    static ResourceId fromNumber(int n) { return {true, n, {}}; }
    static ResourceId fromName(std::string_view s) { return {false, 0, std::string(s)}; }
    // "#123" and "123" name the number 123; anything else is a name.
    static ResourceId parse(std::string_view text);
    bool matches(const ResourceId& other) const;
    std::string toString() const;
};

enum class ControlKind {
    Static,
    Edit,
    PushButton,
    DefPushButton,
    CheckBox,   // two states
    ThreeState, // checked, unchecked, indeterminate
    RadioButton,
    GroupBox,
    ListBox,
    ComboBox,
    ScrollBar,
    Custom      // a window class the builder shows as an empty frame
};

struct WAVEMILL_EXPORT DialogControl {
    std::string keyword;   // the statement that declared it ("LTEXT", "CONTROL", ...)
    std::string text;
    int id = -1;
    std::string className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or another
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    int line = 0;

    ControlKind kind() const;
    bool isAuto() const; // check box or radio button that toggles itself when clicked
};

struct WAVEMILL_EXPORT DialogTemplate {
    ResourceId name;
    bool extended = false; // DIALOGEX
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::string caption;
    bool hasFont = false;
    int pointSize = 8;
    std::string faceName;
    int weight = 0;
    bool italic = false;
    std::string menuName;
    std::vector<DialogControl> controls;
    int line = 0;

    const DialogControl* findControl(int id) const;
};

struct WAVEMILL_EXPORT MenuItem {
    std::string text;
    int id = 0;
    bool separator = false;
    bool popup = false;
    bool checked = false;
    bool grayed = false;
    bool inactive = false;
    bool menuBreak = false;
    bool menuBarBreak = false;
    bool help = false;
    std::vector<MenuItem> items; // a popup's entries
};

struct WAVEMILL_EXPORT MenuTemplate {
    ResourceId name;
    std::vector<MenuItem> items;
    int line = 0;
};

enum class ImageKind { Bitmap, Cursor, Icon };

struct WAVEMILL_EXPORT ImageReference {
    ResourceId name;
    ImageKind kind = ImageKind::Bitmap;
    std::string file; // as written, relative to the script
    int line = 0;
};

struct WAVEMILL_EXPORT ResourceScript {
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::map<int, std::string> strings;
    std::vector<ImageReference> images;
    std::map<std::string, std::int64_t> defines; // #define'd symbols
};

struct WAVEMILL_EXPORT ScriptError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // "file:line:column: error: message"
    std::string toString() const;
};

// Parses a whole script. On failure the result is empty and error (when given)
// holds the first problem found.
WAVEMILL_EXPORT std::optional<ResourceScript> parseResourceScript(std::string_view text, std::string_view fileName,
                                                  ScriptError* error = nullptr);

WAVEMILL_EXPORT const char* imageKindKeyword(ImageKind kind);

} // namespace wavemill::res
