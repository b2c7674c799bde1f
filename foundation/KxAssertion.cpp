/*
 * Keeps one message shared by all assertions: each construction replaces it and a failing check
 * throws it, so the latest constructed assertion names the error.
 */
#include "foundation/KxAssertion.h"

#include "foundation/KxException.h"

KxString KxAssertion::sMessage;

KxAssertion::KxAssertion(const char* message)
{
    sMessage = message;
}

void KxAssertion::isValid(bool condition) const
{
    if (condition)
        return;
    // The fallback text stays in the shared message until the next construction.
    if (sMessage.isEmpty())
        sMessage = "Unknown return exception";
    throw new KxException("Assertion failed", sMessage, nullptr);
}

KxAssertion& KxAssertion::operator=(bool condition)
{
    isValid(condition);
    return *this;
}

KxAssertion& KxAssertion::operator=(int result)
{
    isValid(result != 0);
    return *this;
}
