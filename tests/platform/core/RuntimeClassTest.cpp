/*
 * Checks run-time class information, the archive round trip built on it, and the messages and
 * ownership of exceptions. Classes are found through a registry by name or by walking it, and
 * objects are then created from their class entry. The round trip walks the whole registry, so a
 * newly registered persistent class is covered without a change here.
 */
#include "ArchiveTestClasses.h"
#include "platform/core/CArchiveException.h"
#include "platform/core/CMemFile.h"
#include "platform/core/CMemoryException.h"
#include "platform/core/CResourceException.h"
#include <gtest/gtest.h>
#include <algorithm>

TEST(CRuntimeClass, RegistryFindsClassesByExactName)
{
    EXPECT_EQ(RUNTIME_CLASS(ArPoint), CRuntimeClass::FromName("ArPoint"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("arpoint"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("ArPoin"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName(nullptr));
    const auto& all = CRuntimeClass::All();
    // Library classes must be registered as well as those of the tests.
    for (const char* name : {"CObject", "CException", "CArchiveException", "CFileException", "CObList",
                             "CObArray", "CStringArray", "CFile", "CMemFile", "ArBox", "ArTransient"})
        EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                [&](CRuntimeClass* c) { return CString(c->m_lpszClassName) == name; }))
            << name;
}

TEST(CRuntimeClass, DerivationCreationAndSerializability)
{
    EXPECT_TRUE(RUNTIME_CLASS(CArchiveException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(RUNTIME_CLASS(CArchiveException)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CException)->IsDerivedFrom(RUNTIME_CLASS(CArchiveException)));
    // A class that cannot create objects answers with null.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CException)->CreateObject());

    // The caller owns the created object and has to delete it.
    CObject* created = RUNTIME_CLASS(ArTransient)->CreateObject();
    ASSERT_NE(nullptr, created);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(ArTransient)));
    EXPECT_FALSE(created->IsSerializable());
    delete created;
    ArPoint point;
    EXPECT_TRUE(point.IsSerializable());
    EXPECT_STREQ("ArPoint", point.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(int(sizeof(ArPoint)), RUNTIME_CLASS(ArPoint)->m_nObjectSize);
}

TEST(CRuntimeClass, EveryPersistentClassRoundTripsADefaultObject)
{
    for (CRuntimeClass* runtimeClass : CRuntimeClass::All()) {
        // Schema 0xFFFF marks a class without serialization, and one without a create function
        // could not be rebuilt on loading.
        if (runtimeClass->m_wSchema == 0xFFFF || !runtimeClass->m_pfnCreateObject)
            continue;
        SCOPED_TRACE(runtimeClass->m_lpszClassName);
        CObject* original = runtimeClass->CreateObject();
        CMemFile file;
        {
            // The scope ends the storing archive, which flushes its buffer into the file before
            // the rewind.
            CArchive ar(&file, CArchive::store);
            ar << original;
        }
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        CObject* copy = ar.ReadObject(runtimeClass);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(runtimeClass, copy->GetRuntimeClass());
        // Nothing may be left over: loading must consume exactly what storing wrote.
        EXPECT_EQ(0, ar.GetBytesRemaining());
        delete copy;
        delete original;
    }
}

TEST(CException, MessagesAreBoundedAndTerminated)
{
    CArchiveException archive(CArchiveException::badClass, "unknown class 'KxFoo'", 12);
    char buffer[64];
    EXPECT_TRUE(archive.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ("Archive Error: unknown class 'KxFoo' at byte 12", buffer);

    char small[6] = "zzzzz";
    // A size of 5 leaves room for four characters and the terminator, hence "Arch".
    EXPECT_TRUE(archive.GetErrorMessage(small, 5));
    EXPECT_STREQ("Arch", small);
    char untouched = 'u';
    // With size 0 not even a terminator fits, so the byte must keep its value.
    archive.GetErrorMessage(&untouched, 0);
    EXPECT_EQ('u', untouched);

    CException plain;
    // There is no message, yet the buffer still holds the earlier text and must be emptied.
    EXPECT_FALSE(plain.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    CMemoryException memory;
    memory.GetErrorMessage(buffer, sizeof buffer);
    EXPECT_STREQ("Memory Error", buffer);
    CResourceException resource("KXEXCEPTION");
    resource.GetErrorMessage(buffer, sizeof buffer);
    EXPECT_STREQ("Resource Error: 'KXEXCEPTION' not found", buffer);
    EXPECT_EQ(1, archive.ReportError());
}

// Records its own destruction, so a test can see whether Delete freed it.
class DeletionProbe : public CException
{
public:
    // The flag belongs to the test and must outlive the probe, so it can be read once the object
    // is gone.
    DeletionProbe(BOOL autoDelete, bool& destroyed) : CException(autoDelete), destroyed(destroyed) {}
    ~DeletionProbe() override { destroyed = true; }
    bool& destroyed;
};

TEST(CException, DeleteFreesOnlyAutoDeletingExceptions)
{
    bool heapFreed = false;
    (new DeletionProbe(TRUE, heapFreed))->Delete();
    EXPECT_TRUE(heapFreed);

    bool stackFreed = false;
    {
        DeletionProbe onStack(FALSE, stackFreed);
        onStack.Delete(); // must not free a stack object
        EXPECT_FALSE(stackFreed);
    }
    EXPECT_TRUE(stackFreed); // gone once, at the end of its scope
}
