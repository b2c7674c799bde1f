#pragma once
// Small persistent classes that the archive suites write and read.
#include "platform/core/CArchive.h"
#include "platform/core/CObArray.h"
#include "platform/core/CObList.h"
#include "platform/core/CStringArray.h"
#include <vector>

// Counts live test objects, so a suite can see that a failed load leaked nothing.
struct LiveCount
{
    static int count;
};

class ArPoint : public CObject
{
    DECLARE_SERIAL(ArPoint)
public:
    ArPoint(int x0 = 0, int y0 = 0) : x(x0), y(y0) { ++LiveCount::count; }
    ~ArPoint() override { --LiveCount::count; }
    void Serialize(CArchive& ar) override;
    int x, y;
};

// Owns `child` and the elements of `items`; `link` and `links` only refer.
class ArBox : public CObject
{
    DECLARE_SERIAL(ArBox)
public:
    ArBox() { ++LiveCount::count; }
    ~ArBox() override;
    void Serialize(CArchive& ar) override;

    CString name;
    CObject* child = nullptr;
    CObject* link = nullptr;
    std::vector<CObject*> items;
    CStringArray labels;
};

// Registered for dynamic creation only (schema 0xFFFF): never archived.
class ArTransient : public CObject
{
    DECLARE_DYNCREATE(ArTransient)
};

// Reads an int and throws when it is 13, after creating an owned child.
class ArFaulty : public CObject
{
    DECLARE_SERIAL(ArFaulty)
public:
    ArFaulty() { ++LiveCount::count; }
    ~ArFaulty() override
    {
        delete child;
        --LiveCount::count;
    }
    void Serialize(CArchive& ar) override;
    int value = 0;
    CObject* child = nullptr;
};

// Stores an object graph into bytes.
std::vector<BYTE> storeObjects(const std::vector<const CObject*>& objects);
