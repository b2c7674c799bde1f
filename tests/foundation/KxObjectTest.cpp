/*
 * Exercises the root class through the run-time class records: naming, creating, cloning,
 * assigning and printing. Two local classes serve as subjects, one that can be created from its
 * record and archived, and one whose record has no creation function. Assignment on a KxObject
 * reference has to carry the derived state across, which depends on the virtual copy() of the
 * sample class.
 */
#include "foundation/KxObject.h"

#include "platform/core/CArchive.h"

#include "tests/support/PersistentSamples.h"

#include <gtest/gtest.h>

#include <memory>

// A small persistent class with state, to show cloning and copying through the
// run-time class record.
class KxSampleObject : public KxObject
{
    DECLARE_SERIAL(KxSampleObject)
public:
    int level = 3;
    KxString label = "sample";

    void copy(const KxObject& other) override
    {
        KxObject::copy(other);
        // An object of another class fails the cast, so assigning it leaves level and label as
        // they are.
        if (auto* sample = dynamic_cast<const KxSampleObject*>(&other)) {
            level = sample->level;
            label = sample->label;
        }
    }
    KxString paramString() const override { return KxString().format("level=%d", level); }
    void Serialize(CArchive& archive) override
    {
        KxObject::Serialize(archive);
        // Loading has to read in the order of storing: the version number 1, then level, then
        // label.
        if (archive.IsStoring()) {
            archive << 1 << level;
            label.writeObject(archive);
        } else {
            int version = 0;
            archive >> version >> level;
            label.readObject(archive);
        }
    }
};
IMPLEMENT_SERIAL(KxSampleObject, KxObject, 0)

const wavemill_test::SampleRegistration sampleObjectSample("KxSampleObject", [] {
    return wavemill_test::sample<KxSampleObject>()
        .field("level", &KxSampleObject::level, 8)
        .field("label", &KxSampleObject::label, KxString("changed"));
});

class KxSampleFixed : public KxObject
{
    DECLARE_DYNAMIC(KxSampleFixed)
};
IMPLEMENT_DYNAMIC(KxSampleFixed, KxObject)

namespace {

TEST(KxObject, RootRecordAndPrintableForm)
{
    const CRuntimeClass* record = RUNTIME_CLASS(KxObject);
    EXPECT_STREQ(record->m_lpszClassName, "KxObject");
    EXPECT_EQ(record->m_wSchema, 0u);
    EXPECT_EQ(record->m_pBaseClass, RUNTIME_CLASS(CObject));
    // CreateObject() returns a new heap object that the caller owns.
    std::unique_ptr<CObject> created(record->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), record);

    KxObject plain;
    EXPECT_STREQ(plain.toString().c_str(), "KxObject()");
    EXPECT_TRUE(plain.paramString().isEmpty());
    // The hash is the object's address, which is why a clone's hash differs from the original's.
    EXPECT_EQ(plain.hashCode(), reinterpret_cast<std::uintptr_t>(&plain));
}

TEST(KxObject, CloneMakesTheMostDerivedClassWithEqualState)
{
    KxSampleObject original;
    original.level = 9;
    original.label = "phase A";
    std::unique_ptr<KxObject> copy(static_cast<const KxObject&>(original).clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getClassName(), "KxSampleObject");
    auto* sample = dynamic_cast<KxSampleObject*>(copy.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->level, 9);
    EXPECT_STREQ(sample->label.c_str(), "phase A");
    EXPECT_STREQ(copy->toString().c_str(), "KxSampleObject(level=9)");
    EXPECT_NE(copy->hashCode(), original.hashCode());

    KxSampleFixed fixed;
    EXPECT_EQ(fixed.clone(), nullptr) << "a class without creation function cannot be cloned";
    EXPECT_STREQ(fixed.getClassName(), "KxSampleFixed");
}

TEST(KxObject, AssignmentThroughTheRootCallsTheVirtualCopy)
{
    KxSampleObject a, b;
    b.level = 12;
    KxObject& target = a;
    // Seen as KxObject on both sides, the objects do not use KxSampleObject's own generated
    // assignment, so 12 can reach a.level through the virtual copy() alone.
    target = static_cast<const KxObject&>(b);
    EXPECT_EQ(a.level, 12);
}

} // namespace
