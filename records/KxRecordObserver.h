#pragma once
#include "foundation/KxString.h"
#include "platform/core/WavemillExport.h"

class KxRecordProducer;

// An object that displays a producer's data and hears when it changes. The
// producer keeps the observers it is told about (it does not own them) and
// detaches them with setProducer(nullptr) when it goes away.
class WAVEMILL_EXPORT KxRecordObserver
{
public:
    virtual ~KxRecordObserver() = default;

    virtual void setProducer(KxRecordProducer* producer) = 0;
    // The producer's data changed: take it again.
    virtual void recordUpdate() = 0;
    virtual void recordRefresh() const = 0;
    // The producer was reloaded: start afresh.
    virtual void recordReset() = 0;
    virtual void setId(int id) = 0;
    virtual int getId() const = 0;
    virtual KxString toObserverString() = 0;
};
