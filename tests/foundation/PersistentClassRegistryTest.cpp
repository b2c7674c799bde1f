// Every creatable persistent class registered in the program, written to an
// archive, read back and written again, must give the same bytes; so must a
// clone of it. This holds for a default object and for the class's sample
// (tests/support/samples/), whose fields are all away from their defaults and
// must come back through the archive and through clone: a field left out of
// Serialize or copy shows here for whichever class gains it, without a test of
// its own. A class without a sample fails the walk.
#include "foundation/KxObject.h"
#include "tests/support/PersistentSamples.h"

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

// The problem found with one object of a class, or an empty string. A sample's
// object must also differ from a default one and keep its values through the
// archive and through clone.
std::string checkObject(const CRuntimeClass* record, std::unique_ptr<CObject> original,
                        const wavemill_test::PersistentSample* sample)
{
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
    const std::string kind = sample ? "sample" : "default object";
    if (archived(copy.get()) != first)
        return kind + ": bytes differ after an archive round trip (a field missing from Serialize?)";
    if (sample) {
        sample->check(*copy, std::string(record->m_lpszClassName) + " sample read from the archive");
        sample->releaseRead(*copy);
        std::unique_ptr<CObject> plain(record->CreateObject());
        if (sample->stepCount() > 0 && archived(plain.get()) == first)
            return "sample: writes the same bytes as a default object";
    }

    if (auto* object = dynamic_cast<KxObject*>(original.get())) {
        std::unique_ptr<KxObject> cloned(object->clone());
        if (!cloned || cloned->GetRuntimeClass() != record)
            return "clone is not of the class";
        // A sample's clone holds everything but what copy leaves out by design.
        std::unique_ptr<CObject> asCloned(sample ? sample->make(true) : nullptr);
        if (archived(cloned.get()) != (asCloned ? archived(asCloned.get()) : first))
            return kind + ": clone's bytes differ from the original's (a field missing from copy?)";
        if (sample)
            sample->check(*cloned, std::string(record->m_lpszClassName) + " sample cloned", true);
    }
    return {};
}

std::string describeFailure(const CRuntimeClass* record, const wavemill_test::PersistentSample* sample)
{
    try {
        std::unique_ptr<CObject> object(sample ? sample->make() : record->CreateObject());
        return checkObject(record, std::move(object), sample);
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
        const std::string problem = describeFailure(record, nullptr);
        EXPECT_TRUE(problem.empty()) << record->m_lpszClassName << ": " << problem;
    }
    EXPECT_GT(checked, 0);
    EXPECT_NE(CRuntimeClass::FromName("KxObject"), nullptr);
}

TEST(PersistentClassRegistry, EveryCreatablePersistentClassHasASampleThatKeepsItsFields)
{
    const std::vector<CRuntimeClass*> classes = CRuntimeClass::All();
    for (const CRuntimeClass* record : classes) {
        if (record->m_pfnCreateObject == nullptr || record->m_wSchema == 0xFFFF)
            continue;
        const char* name = record->m_lpszClassName;
        const wavemill_test::PersistentSample* sample = wavemill_test::findSample(name);
        if (!sample) {
            ADD_FAILURE() << name << " has no sample: add one with every persisted field set away from its "
                                     "default in tests/support/samples/";
            continue;
        }
        EXPECT_EQ(1, wavemill_test::sampleCount(name)) << name << " has more than one sample";
        const std::string problem = describeFailure(record, sample);
        EXPECT_TRUE(problem.empty()) << name << ": " << problem;
    }
}

} // namespace
