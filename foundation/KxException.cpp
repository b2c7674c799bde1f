/*
 * Composes error texts and walks the chain of causes, which each exception owns and releases with
 * itself.
 */
#include "foundation/KxException.h"

IMPLEMENT_DYNAMIC(KxException, CException)

namespace {
constexpr UINT detailEntryBufferSize = 256;
}

KxException::KxException(const char* title, const char* message, CException* cause)
    : CException(TRUE), title(title), message(message), cause(cause)
{
}

KxException::~KxException()
{
    // A cause that is itself a KxException releases its own cause in turn, so the whole chain
    // goes.
    if (cause != nullptr)
        cause->Delete();
}

BOOL KxException::GetErrorMessage(char* buffer, UINT size, UINT*)
{
    KxString text(title);
    text += ":\n";
    text += message;
    return CopyMessage(text, buffer, size);
}

KxString KxException::getDetailText() const
{
    KxString detail;
    char entry[detailEntryBufferSize];
    CException* current = const_cast<KxException*>(this);
    for (bool first = true; current != nullptr; first = false) {
        if (!first)
            detail += "\nThis is caused by...\n";
        // Cleared so that an entry that writes nothing does not repeat the previous text.
        entry[0] = 0;
        current->GetErrorMessage(entry, sizeof entry);
        detail += entry;
        // A cause of another exception type still contributes its message, but ends the walk.
        auto* library = dynamic_cast<KxException*>(current);
        current = library != nullptr ? library->cause : nullptr;
    }
    return detail;
}
