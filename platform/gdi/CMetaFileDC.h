#pragma once
// Recording device for enhanced metafiles (the published EMF record format) and
// the functions on finished metafiles. The attribute side of a recording device
// is its reference device, so m_hDC and m_hAttribDC differ while it records.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CDC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EmfRecorder;

struct WAVEMILL_EXPORT ENHMETAHEADER
{
    DWORD iType;
    DWORD nSize;
    RECT rclBounds;  // device units, inclusive
    RECT rclFrame;   // 0.01 mm, inclusive
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;
    SIZE szlMillimeters;
};

class WAVEMILL_EXPORT CMetaFileDC : public CDC
{
public:
    CMetaFileDC();
    ~CMetaFileDC() override;

    // Starts recording. referenceDC gives resolution and size (the screen when
    // null); fileName null records into memory only; bounds is the picture frame
    // in 0.01 mm (null: computed from what is drawn); description is
    // "application\0picture\0\0" or null.
    BOOL CreateEnhanced(CDC* referenceDC, LPCTSTR fileName, LPCRECT bounds, LPCTSTR description);
    // Ends recording and writes the file; the handle is released with
    // DeleteEnhMetaFile. Null when not recording or the file cannot be written.
    HENHMETAFILE CloseEnhanced();

private:
    std::unique_ptr<EmfRecorder> recorder_;
    std::string fileName_;
    std::string description_;
    bool hasFrame_ = false;
    RECT frame_{};
};

// The frame (0.01 mm, right and bottom exclusive) of a picture of width x
// height pixels of the reference device (the screen when null) from its origin.
WAVEMILL_EXPORT RECT MetaFileFrame(CDC* referenceDC, int width, int height);

struct WAVEMILL_EXPORT EnhMetaFileData
{
    std::vector<std::uint8_t> bytes;
};

// A metafile read from a file; null when it cannot be read or is not one.
WAVEMILL_EXPORT HENHMETAFILE GetEnhMetaFile(LPCTSTR path);
// A metafile made from bytes in memory (checked for a plausible header).
WAVEMILL_EXPORT HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
// Copies up to size bytes; with a null buffer returns the size needed.
WAVEMILL_EXPORT UINT GetEnhMetaFileBits(HENHMETAFILE metaFile, UINT size, BYTE* buffer);
// Copies into a file (path) or into memory (path null).
WAVEMILL_EXPORT HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metaFile, LPCTSTR path);
WAVEMILL_EXPORT BOOL DeleteEnhMetaFile(HENHMETAFILE metaFile);
WAVEMILL_EXPORT UINT GetEnhMetaFileHeader(HENHMETAFILE metaFile, UINT size, ENHMETAHEADER* header);
// Plays the metafile into dc with its frame mapped to the logical rectangle.
WAVEMILL_EXPORT BOOL PlayEnhMetaFile(CDC* dc, HENHMETAFILE metaFile, LPCRECT bounds);
