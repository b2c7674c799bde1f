#pragma once
// Exchanges data with the system clipboard: text under the three text formats
// at once (so spreadsheets and editors accept it), and pictures of components
// as a bitmap or as an enhanced metafile.
#include "platform/core/WavemillExport.h"
#include "platform/core/CRect.h"
#include "platform/ui/WinMessages.h"

#include <functional>

class CDC;
class CWnd;
class KxComponent;

class WAVEMILL_EXPORT KxClipboard
{
public:
    // The text formats, zero-terminated: "Rich Text Format", "Csv", plain text.
    static UINT uFormats[4];

    // Draws the picture into the device it is given, in the logical
    // coordinates of the device the copy was asked for (a component passes its
    // paintAll on a drawing context made for that device).
    using Painter = std::function<void(CDC& dc)>;

    // Puts the terminated text under every format of uFormats, in order, the
    // same bytes each time. False when memory for a copy could not be had (or
    // the clipboard could not be opened); the clipboard is closed either way.
    static bool setData(const char* text, CWnd* ownerWindow);
    // At most size - 1 bytes of a listed format's block, terminated; false for
    // formats not listed or not held.
    static bool getData(UINT format, char* buffer, unsigned size, CWnd* ownerWindow);
    // The size of a listed format's block, the writer's terminator included.
    static bool getDataLength(UINT format, unsigned* length, CWnd* ownerWindow);

    // Paints rect (logical units of device) into an off-screen bitmap and puts
    // it on the clipboard; the owner window is invalidated. Returns 1.
    static int setBitmap(const CRect& rect, CDC* device, const Painter& paint, CWnd* ownerWindow);
    // Records the painting into an in-memory enhanced metafile that refers to
    // device and puts it on the clipboard. Returns 1, or 0 when no recording
    // device could be made (the clipboard is left alone).
    static int setMetaFile(const CRect& rect, CDC* device, const Painter& paint, CWnd* ownerWindow);

    // The same for a component: rect is its bounds in the coordinates of device
    // (the device of its window, as its parent draws), painted with paintAll.
    static int setBitmap(const CRect& rect, CDC* device, KxComponent* component, CWnd* ownerWindow);
    static int setMetaFile(const CRect& rect, CDC* device, KxComponent* component, CWnd* ownerWindow);

private:
    static int getFormatCount();
    static bool isFormat(UINT format);
    static int getFormatIndex(UINT format);
};
