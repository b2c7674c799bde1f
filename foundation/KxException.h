#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "platform/core/CException.h"

// An error raised by the library: a title naming the failing area, a message
// naming the problem and an optional cause. Created on the heap, thrown by
// pointer and released by the catcher with Delete(); deleting it deletes the
// cause chain.
class WAVEMILL_EXPORT KxException : public CException
{
    DECLARE_DYNAMIC(KxException)
public:
    // Any argument may be null; a null text gives an empty string. The cause is owned.
    KxException(const char* title, const char* message, CException* cause);
    ~KxException() override;
    KxException(const KxException&) = delete;
    KxException& operator=(const KxException&) = delete;

    // title + ":\n" + message, at most size - 1 characters, always terminated;
    // nothing is written when size is 0. TRUE when the composed text is not empty.
    // The help context is left alone.
    BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) override;
    // Shows the expandable exception dialog (the arguments are ignored) and
    // returns its result. Defined by the window layer.
    int ReportError(UINT type = 0, UINT messageId = 0) override;

    // The dialog's detail text: this exception's error message, then, while the
    // current entry is a KxException with a cause, "\nThis is caused by...\n" and
    // the cause's error message (each read through a 256-character buffer).
    KxString getDetailText() const;

    const KxString& getTitle() const { return title; }
    const KxString& getMessage() const { return message; }
    CException* getCause() const { return cause; }

protected:
    KxString title;      // dialog and message box caption
    KxString message;    // the text of the error
    CException* cause;   // owned, may be null
};
