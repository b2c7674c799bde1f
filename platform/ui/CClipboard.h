#pragma once
// The system clipboard. Formats are numbers: the standard ones (CF_TEXT,
// CF_BITMAP, CF_ENHMETAFILE) and formats registered by name, numbered from
// CF_REGISTERED_FIRST. Each format is offered to other programs under the MIME
// types they understand (text/plain, text/csv, text/rtf, image/png, image/emf)
// and under its own name, and the exact bytes this library put survive a round
// trip. Writing happens between Open and Close, as on the classic clipboard;
// reading needs no Open. Data read from the clipboard is outside input: sizes
// are bounded by what is really there, nothing is trusted.
#include "platform/core/WavemillExport.h"
#include "platform/core/CString.h"
#include "platform/ui/WinMessages.h"

#include <cstddef>
#include <vector>

class CBitmap;
class CWnd;

class WAVEMILL_EXPORT CClipboard
{
public:
    // The same number for the same name (names compare without regard to case); 0 for an empty name.
    static UINT RegisterFormat(LPCTSTR name);
    // The registered name, or empty for standard and unknown formats.
    static CString GetFormatName(UINT format);

    // Starts a change of the clipboard; FALSE while it is already open.
    static BOOL Open(CWnd* owner);
    // Publishes what was put since Open.
    static BOOL Close();
    static BOOL IsOpen();
    // Drops everything the clipboard holds (when open).
    static BOOL Empty();

    // Puts a copy of the block under the format (text formats: include the terminator).
    static BOOL SetData(UINT format, const void* data, std::size_t size);
    // A picture under CF_BITMAP (PNG data and an image for other programs).
    static BOOL SetBitmap(const CBitmap& bitmap);
    // Enhanced-metafile bytes under CF_ENHMETAFILE (image/emf and image/x-emf);
    // programs that do not read metafiles get a PNG rendering when the drawing
    // layer can play the metafile.
    static BOOL SetEnhMetaFile(const void* bytes, std::size_t size);
    // Puts a copy of the block under a MIME type exactly as another program
    // would offer it ("text/csv", "image/png", ...), with no conversion; for
    // hosts that hand over data from elsewhere and for tests of pasting.
    static BOOL SetMimeData(const char* mimeType, const void* data, std::size_t size);

    static BOOL IsFormatAvailable(UINT format);
    // The data block of the format (text formats end with a terminator); FALSE when absent.
    static BOOL GetData(UINT format, std::vector<unsigned char>& block);
    static BOOL GetBitmap(CBitmap& bitmap);
    static BOOL GetEnhMetaFile(std::vector<unsigned char>& bytes);
};
