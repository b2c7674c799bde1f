#pragma once
#include "platform/core/WavemillExport.h"

class KxRecordProducer;

// A host-side operation on a record. The library neither implements nor calls
// it; hosts use it to pass work on records around.
class WAVEMILL_EXPORT KxRecordActor
{
public:
    virtual ~KxRecordActor() = default;

    virtual void act(KxRecordProducer* producer) = 0;
};
