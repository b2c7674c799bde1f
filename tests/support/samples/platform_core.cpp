// Samples of the platform's persistent collections.
#include "foundation/KxObject.h"
#include "platform/core/CObArray.h"
#include "platform/core/CObList.h"
#include "platform/core/CStringArray.h"
#include "tests/support/PersistentSamples.h"

using namespace wavemill_test;

namespace {

const SampleRegistration stringArraySample("CStringArray", [] {
    return sample<CStringArray>().with(
        [](CStringArray& a) {
            a.Add("IA");
            // An empty string between two others checks that it keeps its place: if it were
            // dropped, the size would be 2 and "VB" would move to index 1.
            a.Add("");
            a.Add("VB");
        },
        [](const CStringArray& a, const std::string& how) {
            // The size has to be right before the elements are indexed, so a wrong size ends the
            // check here.
            ASSERT_EQ(3, a.GetSize()) << how;
            EXPECT_EQ(CString("IA"), a[0]) << how;
            EXPECT_EQ(CString(""), a[1]) << how;
            EXPECT_EQ(CString("VB"), a[2]) << how;
        });
});

// The collections hold objects they do not own: the samples keep theirs alive.
KxObject listMembers[2];

// The setup stores addresses of static objects, which must never be deleted. The release function
// deletes what it finds, so it may only run on a list whose members came from the heap.
const SampleRegistration obListSample("CObList", [] {
    return sample<CObList>().with(
        [](CObList& l) {
            l.AddTail(&listMembers[0]);
            l.AddTail(&listMembers[1]);
        },
        [](const CObList& l, const std::string& how) { EXPECT_EQ(2, l.GetCount()) << how; })
        .releasingRead([](CObList& l) {
            // GetNext returns the current element and moves the position on, so the object is
            // deleted only after the step past it. The position becomes null after the last one.
            for (POSITION at = l.GetHeadPosition(); at;)
                delete l.GetNext(at);
            // RemoveAll drops the pointers, which dangle after the loop; it does not delete the
            // objects itself.
            l.RemoveAll();
        });
});

// The same rule on members holds as for CObList: static ones go in, and only heap ones may be
// released.
const SampleRegistration obArraySample("CObArray", [] {
    return sample<CObArray>().with(
        [](CObArray& a) {
            a.Add(&listMembers[0]);
            a.Add(&listMembers[1]);
        },
        [](const CObArray& a, const std::string& how) { EXPECT_EQ(2, a.GetSize()) << how; })
        .releasingRead([](CObArray& a) {
            // Deleting an object leaves its slot in place, so the size stays constant during the
            // loop.
            for (INT_PTR i = 0; i < a.GetSize(); ++i)
                delete a[i];
            a.RemoveAll();
        });
});

} // namespace
