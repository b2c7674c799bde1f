#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"

// Turns a false condition into a KxException titled "Assertion failed". A routine
// constructs one with a message describing its work and assigns each step's
// result to it; the first false result throws.
class WAVEMILL_EXPORT KxAssertion
{
public:
    // The message of the most recently constructed assertion, shared by all.
    static KxString sMessage;

    explicit KxAssertion(const char* message = nullptr);
    virtual ~KxAssertion() = default;

    // Throws (a heap KxException with message sMessage) when condition is false.
    virtual void isValid(bool condition) const;
    void isValid(int result) const { isValid(result != 0); }
    void isValid(void* pointer) const { isValid(pointer != nullptr); }

    KxAssertion& operator=(bool condition);
    KxAssertion& operator=(int result);
};
