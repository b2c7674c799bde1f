#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "platform/core/CObject.h"

#include <cstdint>

// Root of the library's classes: run-time class record (name, schema, creation by
// name), cloning through that record, a printable form and an identity hash.
class WAVEMILL_EXPORT KxObject : public CObject
{
    DECLARE_SERIAL(KxObject)
public:
    KxObject() = default;
    KxObject(const KxObject& other) = default;
    ~KxObject() override = default;

    void Serialize(CArchive& archive) override;
    void AssertValid() const override;
    void Dump() const override;

    // Copies other's state into this object. Overrides call their base's copy
    // first, then copy their own fields.
    virtual void copy(const KxObject& other);
    // A new object of the most derived class with this one's state; null when the
    // class cannot be created by name. The caller owns it.
    virtual KxObject* clone() const;
    // "ClassName(paramString)".
    virtual KxString toString() const;
    // A short description of the object's state; empty at this level.
    virtual KxString paramString() const;
    // The object's address, as an integer.
    virtual std::uintptr_t hashCode() const;

    // The most derived class's name, from its run-time class record.
    const char* getClassName() const;
    KxObject& operator=(const KxObject& other);
};
