#pragma once
#include "records/KxDataTransformExt.h"

#include <map>

// Curves belong to the graph layer; for the per-curve analyses a "curve" here
// is a key into a table of records, installed as the curves' record access
// for the lifetime of the table.
struct CurveTable
{
    static inline std::map<const KxCurve*, KxRecordProducer*> records;

    CurveTable() { KxDataTransformExt::pCurveRecord = lookup; }
    ~CurveTable()
    {
        KxDataTransformExt::pCurveRecord = nullptr;
        records.clear();
    }

    static KxCurve* curve(int i)
    {
        static char keys[8];
        return reinterpret_cast<KxCurve*>(&keys[i]);
    }

private:
    static KxRecordProducer* lookup(const KxCurve* curve)
    {
        auto found = records.find(curve);
        return found == records.end() ? nullptr : found->second;
    }
};
