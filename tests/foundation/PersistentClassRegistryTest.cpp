// Every creatable persistent class registered in the program, written to an
// archive, read back and written again, must give the same bytes; so must a
// clone of it. A field left out of Serialize or copy shows here for whichever
// class gains it, without a test of its own.
#include "foundation/KxObject.h"

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes archived(const CObject* object)
{
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    archive.WriteObject(object);
    archive.Close();
    return file.GetBytes();
}

// The object read from bytes, and how many bytes its Serialize left unread.
std::unique_ptr<CObject> readBack(const Bytes& bytes, const CRuntimeClass* expected,
                                  LONGLONG& unread)
{
    CMemFile file(bytes);
    CArchive archive(&file, CArchive::load);
    std::unique_ptr<CObject> object(archive.ReadObject(expected));
    unread = archive.GetBytesRemaining();
    return object;
}

// The problem found with one class, or an empty string.
std::string checkClass(const CRuntimeClass* record)
{
    std::unique_ptr<CObject> original(record->CreateObject());
    if (!original)
        return "creation function made nothing";
    if (original->GetRuntimeClass() != record)
        return std::string("created object reports class ") +
               original->GetRuntimeClass()->m_lpszClassName;

    const Bytes first = archived(original.get());
    LONGLONG unread = 0;
    std::unique_ptr<CObject> copy = readBack(first, record, unread);
    if (!copy || copy->GetRuntimeClass() != record)
        return "archive did not give back an object of the class";
    if (unread != 0)
        return std::to_string(unread) + " bytes written but not read back";
    if (archived(copy.get()) != first)
        return "bytes differ after an archive round trip (a field missing from Serialize?)";

    if (auto* object = dynamic_cast<KxObject*>(original.get())) {
        std::unique_ptr<KxObject> cloned(object->clone());
        if (!cloned || cloned->GetRuntimeClass() != record)
            return "clone is not of the class";
        if (archived(cloned.get()) != first)
            return "clone's bytes differ from the original's (a field missing from copy?)";
    }
    return {};
}

std::string describeFailure(const CRuntimeClass* record)
{
    try {
        return checkClass(record);
    } catch (CException* e) {
        char text[512] = "";
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        return std::string("exception: ") + text;
    } catch (const char* text) {
        return std::string("exception: ") + text;
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

TEST(PersistentClassRegistry, EveryCreatablePersistentClassRoundTrips)
{
    // A copy: creating objects may register nothing, but must not disturb the walk.
    const std::vector<CRuntimeClass*> classes = CRuntimeClass::All();
    int checked = 0;
    for (const CRuntimeClass* record : classes) {
        if (record->m_pfnCreateObject == nullptr || record->m_wSchema == 0xFFFF)
            continue;
        ++checked;
        const std::string problem = describeFailure(record);
        EXPECT_TRUE(problem.empty()) << record->m_lpszClassName << ": " << problem;
    }
    EXPECT_GT(checked, 0);
    EXPECT_NE(CRuntimeClass::FromName("KxObject"), nullptr);
}

} // namespace
