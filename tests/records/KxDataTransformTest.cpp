/*
 * Checks sample transforms at two levels: on bare arrays through transform, and on a record
 * through doTransform, which builds a new record from one selected trace. The array tests go
 * through run, which copies the output into vectors and releases it, so that expectations can be
 * written as literals. The last test covers an equation's archived form and its creation by class
 * name.
 */
#include "records/KxDataTransform.h"
#include "records/KxEquation.h"

#include "foundation/KxException.h"
#include "platform/core/CArchive.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "records/KxRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Arrays = std::vector<std::vector<double>>;

// Runs a transform over copies of the given arrays and returns what it added.
template <class Transform>
Arrays run(Transform& transform, Arrays input, int count, bool* accepted = nullptr)
{
    // The input vector holds bare pointers into the by-value arrays, so these must outlive the
    // call, and a transform writing in place could not disturb the caller.
    KxVector<double> in, out;
    for (auto& array : input)
        in.addElement(array.data());
    const bool result = transform.transform(in, out, count);
    if (accepted)
        *accepted = result;
    Arrays added;
    // Copied before the release below, which ends the life of the output arrays. A refused count
    // adds no arrays, so a negative count never forms a range here.
    for (double* array : out)
        added.emplace_back(array, array + count);
    KxDataTransform::releaseArrays(out);
    return added;
}

} // namespace

TEST(KxDataTransform, ElementwiseTransforms)
{
    // Arguments are scale, then offset: 2 * 2 + 1 = 5 for the last sample. Each input array gives
    // an output array of its own.
    KxTransform::Linear linear(2.0, 1.0);
    EXPECT_EQ(run(linear, {{0, 1, 2}}, 3), (Arrays{{1, 3, 5}}));
    EXPECT_EQ(run(linear, {{0, 1}, {-1, 4}}, 2), (Arrays{{1, 3}, {-1, 9}}));
    KxTransform::Linear identity;
    EXPECT_EQ(run(identity, {{0.25, -7, 1e300}}, 3), (Arrays{{0.25, -7, 1e300}}));

    KxTransform::Add add;
    // Add folds all its inputs into a single array, sample by sample: 1 + 10 + 100 = 111.
    EXPECT_EQ(run(add, {{1, 2}, {10, 20}, {100, 200}}, 2), (Arrays{{111, 222}}));
    EXPECT_EQ(run(add, {{4, 5}}, 2), (Arrays{{4, 5}}));
    EXPECT_EQ(run(add, {}, 2), (Arrays{{0, 0}})) << "an empty list sums to zeros";

    PolarTransform polar;
    // The first array is x, the second y; the results are magnitude and angle in degrees. The
    // point (3, 4) gives 5 and about 53.13. The last point has y = -0.0, whose sign turns 180 into
    // -180.
    const Arrays result = run(polar, {{0, -1, 3, -1}, {1, 0, 4, -0.0}}, 4);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], (std::vector<double>{1, 1, 5, 1}));
    EXPECT_DOUBLE_EQ(result[1][0], 90.0);
    EXPECT_DOUBLE_EQ(result[1][1], 180.0);
    EXPECT_NEAR(result[1][2], 53.130102354155978, 1e-12);
    EXPECT_DOUBLE_EQ(result[1][3], -180.0);
}

TEST(KxDataTransform, CountBelowOneIsRefused)
{
    KxDataTransform base;
    KxTransform::Linear linear;
    KxTransform::Add add;
    PolarTransform polar;
    // Starts as true so that the first false can only have come from the transform.
    bool accepted = true;
    for (int count : {0, -3}) {
        EXPECT_TRUE(run(linear, {{1}}, count, &accepted).empty());
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(run(add, {{1}}, count, &accepted).empty());
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(run(polar, {{1}, {1}}, count, &accepted).empty());
        EXPECT_FALSE(accepted);
    }
    EXPECT_TRUE(run(base, {{1, 2}}, 2, &accepted).empty());
    EXPECT_FALSE(accepted) << "the base transform refuses every count";
}

TEST(KxDataTransform, NamesBelongToEachObject)
{
    KxDataTransform base;
    KxTransform::Linear linear(3.0, 4.0);
    KxTransform::Add add;
    for (const KxDataTransform* t : std::vector<const KxDataTransform*>{&base, &linear, &add})
        EXPECT_EQ(t->getName(), KxString("KxDataTransform"));
    // Renaming one object must not reach the default name that the others still report.
    linear.setName("Volts");
    EXPECT_EQ(linear.getName(), KxString("Volts"));
    EXPECT_EQ(add.getName(), KxString("KxDataTransform"));
    KxTransform::Linear copy(linear);
    EXPECT_EQ(copy.getName(), KxString("Volts"));
    EXPECT_EQ(copy.getScale(), 3.0);
    EXPECT_EQ(copy.getOffset(), 4.0);
}

TEST(KxDataTransform, DoTransformBuildsARecordOfOneTrace)
{
    std::vector<double> x{0.0, 0.5, 1.0}, first{1, 2, 3}, second{-1, -2, -3};
    KxVector<double> ys;
    ys.addElement(first.data());
    ys.addElement(second.data());
    KxRecord source;
    source.setData(x.data(), ys, 3);

    KxTransform::Linear linear(10.0, 0.5);
    KxRecord target;
    ASSERT_TRUE(linear.doTransform(source, 1, target));
    ASSERT_EQ(target.getSampleCount(), 3);
    ASSERT_EQ(target.getTraceCount(), 1);
    // getValueAt reads the selected trace, so the selection has to precede the loop.
    target.selectTrace(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.getDomainValue(i), x[std::size_t(i)]);
        // Index 1 picks the second trace: its first sample -1 becomes -1 * 10 + 0.5 = -9.5.
        EXPECT_EQ(target.getValueAt(i), second[std::size_t(i)] * 10.0 + 0.5);
    }

    // Nothing to transform: an empty source, or an index that selects no trace.
    KxRecord empty;
    empty.create(1, 0, 1024);
    // The source has traces 0 and 1, so 2 is just past the end and -1 just below the start.
    for (auto [producer, trace] : {std::pair<KxRecord*, int>{&empty, 0}, {&source, 2}, {&source, -1}}) {
        try {
            linear.doTransform(*producer, trace, target);
            ADD_FAILURE() << "no exception for trace " << trace;
        } catch (KxException* e) {
            char text[128];
            e->GetErrorMessage(text, sizeof text);
            EXPECT_STREQ(text, "Assertion failed:\nProcessing linear transform");
            e->Delete();
        }
    }
    EXPECT_EQ(target.getSampleCount(), 3) << "a refused transform leaves the target";
}

TEST(KxEquation, OnlyTheVersionTravels)
{
    KxEquation written;
    // The two objects get different names; the reader keeping its own shows that the name is not
    // in the stream.
    written.setName("Power");
    KxEquation read;
    read.setName("Reader");
    const std::vector<BYTE> bytes = wavemill_test::archiveRoundTrip(
        [&](CArchive& archive) { written.Serialize(archive); }, [&](CArchive& archive) { read.Serialize(archive); });
    // The whole stream is a 32-bit 1, low byte first.
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(read.getName(), CString("Reader"));

    // Looks the class up by its name at run time, as archives do when they load objects; the
    // object made this way belongs to the caller.
    CRuntimeClass* type = CRuntimeClass::FromName("KxEquation");
    ASSERT_NE(type, nullptr);
    CObject* made = type->CreateObject();
    ASSERT_NE(dynamic_cast<KxEquation*>(made), nullptr);
    EXPECT_EQ(static_cast<KxEquation*>(made)->getName(), CString("KxEquation"));
    delete made;
}
