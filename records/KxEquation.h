#pragma once
#include "foundation/KxObject.h"
#include "platform/core/CString.h"
#include "platform/core/WavemillExport.h"

// A named hook for a host's own formula over arrays of samples; the library
// itself applies none. Persistent: only a version word travels, not the name.
class WAVEMILL_EXPORT KxEquation : public KxObject
{
    DECLARE_SERIAL(KxEquation)
public:
    KxEquation();
    KxEquation(const KxEquation& other);
    KxEquation& operator=(const KxEquation& other);
    ~KxEquation() override;

    void Serialize(CArchive& archive) override;

    // Does nothing here; a deriving class settles what the two counts mean.
    virtual void applyEquation(double** in, double** out, int, int);

    CString getName() const { return name; }
    void setName(const CString& newName) { name = newName; }

private:
    CString name;
};
