#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CException.h"
#include "platform/core/CString.h"

// A failed archive operation: the cause, what was wrong and where in the stream.
class WAVEMILL_EXPORT CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        generic,
        readOnly,     // storing into a loading archive
        endOfFile,    // the stream ended inside an item
        writeOnly,    // loading from a storing archive
        badIndex,     // reference to an index not read yet, or of the wrong kind
        badClass,     // unknown, uncreatable or unexpected class
        badSchema,    // schema differs from the registered one, or 0xFFFF
        badCount,     // count or length larger than the bytes left
        tooDeep,      // objects nested beyond the archive's limit
    };

    // detail names the problem ("unknown class 'KxFoo'"); offset is the byte
    // position in the stream where the faulty item starts.
    explicit CArchiveException(int cause = none, const char* detail = nullptr,
                               ULONGLONG offset = 0);

    // "Archive Error: <detail> at byte <offset>".
    BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) override;
    CString GetMessageText() const;

    int m_cause;
    CString m_strDetail;
    ULONGLONG m_nOffset;
    CString m_strFileName; // the archive's file, when it has a name
};
