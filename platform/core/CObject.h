#pragma once
// Root of the persistent object model: run-time class records, dynamic creation
// by name and the declaration/implementation macros.
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"
#include <vector>

class CObject;
class CArchive;

// One record per class. Instances are static data filled in by the IMPLEMENT_*
// macros and registered when the defining library or program loads.
struct WAVEMILL_EXPORT CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: registered but never written to an archive
    CObject* (*m_pfnCreateObject)(); // null for classes not creatable by name
    CRuntimeClass* m_pBaseClass;

    // A new object of this class, or null when the class has no creation function.
    CObject* CreateObject() const;
    // True when this class is base or one of its ancestors (a class derives from itself).
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class with exactly this name, or null.
    static CRuntimeClass* FromName(const char* className);
    // Every registered class, in registration order.
    static const std::vector<CRuntimeClass*>& All();
    static void Register(CRuntimeClass* runtimeClass);
    static void Unregister(CRuntimeClass* runtimeClass);
};

// Registers a class record for the lifetime of the static object that holds it,
// so classes of an unloaded module leave the registry with it.
struct WAVEMILL_EXPORT CClassRegistration
{
    explicit CClassRegistration(CRuntimeClass* runtimeClass);
    ~CClassRegistration();
    CClassRegistration(const CClassRegistration&) = delete;
    CClassRegistration& operator=(const CClassRegistration&) = delete;
    CRuntimeClass* m_pClass;
};

class WAVEMILL_EXPORT CObject
{
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump() const;

    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    // True when the class can be written to an archive (creatable, schema not 0xFFFF).
    BOOL IsSerializable() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Reads one object reference; the extraction operator of DECLARE_SERIAL uses it
// so that this header need not see the archive's definition.
WAVEMILL_EXPORT CObject* ReadObjectFromArchive(CArchive& ar, const CRuntimeClass* expected);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                    \
public:                                                                                \
    static CRuntimeClass class##class_name;                                            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                  \
    DECLARE_DYNAMIC(class_name)                                                        \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                     \
    DECLARE_DYNCREATE(class_name)                                                      \
    friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define WAVEMILL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, creator)  \
    CRuntimeClass class_name::class##class_name = {                                    \
        #class_name, int(sizeof(class_name)), UINT(schema), creator,                   \
        RUNTIME_CLASS(base_class_name)};                                               \
    static const CClassRegistration wavemillRegistration_##class_name(                 \
        RUNTIME_CLASS(class_name));                                                    \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                 \
    WAVEMILL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                               \
    CObject* class_name::CreateObject() { return new class_name; }                     \
    WAVEMILL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF,               \
                                    class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                          \
    CObject* class_name::CreateObject() { return new class_name; }                     \
    WAVEMILL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema,               \
                                    class_name::CreateObject)                          \
    [[maybe_unused]] WAVEMILL_EXPORT CArchive& operator>>(CArchive& ar,                \
                                                          class_name*& object)        \
    {                                                                                  \
        object = static_cast<class_name*>(                                             \
            ReadObjectFromArchive(ar, RUNTIME_CLASS(class_name)));                     \
        return ar;                                                                     \
    }
