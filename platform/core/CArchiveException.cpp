/*
 * Settles the detail text once, at construction, and builds the message afresh from the stored
 * members on each request, so a later change to m_strDetail or m_nOffset shows up in it.
 */
#include "platform/core/CArchiveException.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
const char* causeText(int cause)
{
    // generic has no case of its own and shares the default text with unlisted values, so the
    // result is never null.
    switch (cause) {
    case CArchiveException::none: return "no error";
    case CArchiveException::readOnly: return "storing into an archive opened for loading";
    case CArchiveException::endOfFile: return "unexpected end of archive";
    case CArchiveException::writeOnly: return "loading from an archive opened for storing";
    case CArchiveException::badIndex: return "invalid object or class index";
    case CArchiveException::badClass: return "unexpected class";
    case CArchiveException::badSchema: return "unexpected schema";
    case CArchiveException::badCount: return "count larger than the archive";
    case CArchiveException::tooDeep: return "objects nested too deeply";
    default: return "archive format error";
    }
}
} // namespace

// Only a null detail falls back to the cause's text; an empty string is kept. With endOfFile, null
// and 12 the message reads "Archive Error: unexpected end of archive at byte 12".
CArchiveException::CArchiveException(int cause, const char* detail, ULONGLONG offset)
    : m_cause(cause), m_strDetail(detail ? detail : causeText(cause)), m_nOffset(offset)
{
}

CString CArchiveException::GetMessageText() const
{
    CString text;
    // The cast makes the argument match %llu whatever type ULONGLONG is. m_strFileName is left out
    // of the text.
    text.Format("Archive Error: %s at byte %llu", m_strDetail.GetString(),
                static_cast<unsigned long long>(m_nOffset));
    return text;
}

// The help context argument is ignored, so the caller's variable keeps its value.
BOOL CArchiveException::GetErrorMessage(char* buffer, UINT size, UINT*)
{
    return CopyMessage(GetMessageText(), buffer, size);
}
