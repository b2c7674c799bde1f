#pragma once
#include "platform/core/WavemillExport.h"

class CArchive;

// A value that writes itself into the binary archive in its own form (a version
// number followed by its fields) without the archive's object framing.
class WAVEMILL_EXPORT KxSerializable
{
public:
    virtual void writeObject(CArchive& archive) const = 0;
    virtual void readObject(CArchive& archive) = 0;

    virtual ~KxSerializable() = default;
};
