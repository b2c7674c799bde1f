#pragma once
#include "platform/core/WavemillExport.h"

// The write side of a record: it is filled row by row (the domain value, one
// value per trace, then the implementer's commit) and described (names, scales,
// offsets). Readers of data files and the clipboard paste fill records through it.
class WAVEMILL_EXPORT KxRecordConsumer
{
public:
    virtual ~KxRecordConsumer() = default;

    virtual void setDevice(const char* device) = 0;
    virtual void setSource(const char* source) = 0;
    virtual void setName(const char* name) = 0;
    virtual void setDomainValue(double x) = 0;
    virtual void setTraceValue(int trace, double value) = 0;
    virtual void setTraceName(int trace, const char* name) = 0;
    virtual void setTraceScale(int trace, double scale) = 0;
    virtual void setTraceOffset(int trace, double offset) = 0;
};
