/*
 * Checks a table of samples with one domain column and several traces, and the objects that watch
 * it. Data enters in bulk, row by row through pending values and a commit, or as pasted text, and
 * is read back by index, by domain value or as a minimum and maximum. Calls without a trace number
 * act on the selected trace, so the helper that fills a record also selects its first one.
 * Out-of-range requests are checked throughout, since their results differ from call to call: NaN,
 * -1, 0 or null. The observer tests rely on a record detaching its observers when it is destroyed.
 */
#include "foundation/KxException.h"
#include "records/KxRecord.h"
#include "records/KxRecordObserver.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A record of one trace over the given domain and raw samples.
void fill(KxRecord& record, const std::vector<double>& x, const std::vector<double>& y)
{
    // The vector holds pointers to whole columns, not values. The row count comes from x, so y
    // must be at least as long.
    KxVector<double> ys;
    ys.addElement(const_cast<double*>(y.data()));
    record.setData(x.data(), ys, int(x.size()));
    record.selectTrace(0);
}

// NaN is unequal to itself, so a plain comparison would reject two missing samples that do match.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(KxRecord, FindIndexBracketsTheValueFromBelow)
{
    KxRecord record;
    fill(record, {0.0, 1.0, 2.0, 4.0}, {0, 0, 0, 0});
    // A value that hits an inner sample gives the index before it: 1.0 gives 0 and 2.0 gives 1.
    // Below the first sample the answer is 0. From the last sample upward it is the last index, 3,
    // while NaN and infinity give -1.
    const struct { double x; int index; } cases[] = {
        {-5.0, 0}, {0.0, 0}, {0.5, 0}, {1.0, 0}, {1.5, 1}, {2.0, 1}, {3.0, 2},
        {4.0, 3}, {9.0, 3}, {NaN, -1}, {std::numeric_limits<double>::infinity(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(record.findIndex(c.x), c.index) << c.x;
    // At or before: the sample itself on a hit, -1 outside the samples.
    const struct { double x; int index; } atOrBefore[] = {
        {-5.0, -1}, {0.0, 0}, {0.5, 0}, {1.0, 1}, {3.9, 2}, {4.0, 3}, {4.5, -1}, {NaN, -1},
    };
    for (const auto& c : atOrBefore)
        EXPECT_EQ(record.findIndexAtOrBefore(c.x), c.index) << c.x;

    KxRecord empty;
    EXPECT_EQ(empty.findIndex(1.0), -1);
    // A second kind of empty: data was set, but with zero rows. It must answer like a record that
    // never had any.
    fill(empty, {}, {});
    EXPECT_EQ(empty.findIndex(1.0), -1);
    EXPECT_EQ(empty.findIndexAtOrBefore(1.0), -1);
}

TEST(KxRecord, ValuesAreScaledLookedUpAndInterpolated)
{
    KxRecord record;
    fill(record, {0.0, 1.0, 2.0}, {10.0, 20.0, 40.0});
    record.setTraceScale(0, 2.0);
    record.setTraceOffset(0, 1.0);
    // With one integer argument the call takes a sample index. Scale and offset apply to the raw
    // value, 1 + 2 * 20 = 41.
    EXPECT_EQ(record.getValueAt(1), 41.0);
    EXPECT_TRUE(std::isnan(record.getValueAt(3)));
    EXPECT_TRUE(std::isnan(record.getValueAt(-1)));
    // With a flag the first argument is a domain value. Without interpolation the sample at or
    // below 1.5 counts, which is 41. With it the result lies halfway between 41 and 81.
    EXPECT_EQ(record.getValueAt(1.5, false), 41.0);
    EXPECT_EQ(record.getValueAt(1.5, true), 61.0);
    // A quarter of the way from 21 to 41.
    EXPECT_EQ(record.interpolate(0.25), 26.0);
    // The last domain value has no sample above it to interpolate towards.
    EXPECT_TRUE(std::isnan(record.getValueAt(2.0, true)));
    EXPECT_TRUE(std::isnan(record.interpolate(2.5)));
    EXPECT_TRUE(std::isnan(record.interpolate(-1.0)));
    // Without interpolation a value before the first sample falls back to that sample, 1 + 2 * 10
    // = 21, where interpolate() gives NaN.
    EXPECT_EQ(record.getValueAt(-1.0, false), 21.0);

    double first, last;
    record.getLimits(first, last);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(last, 2.0);
    KxRecord empty;
    empty.getLimits(first, last);
    EXPECT_TRUE(std::isnan(first) && std::isnan(last));
}

TEST(KxRecord, MinimumAndMaximumSkipNonFiniteSamples)
{
    KxRecord record;
    // All finite samples are negative, so a maximum search that started from zero would give a
    // wrong answer here.
    fill(record, {0, 1, 2, 3, 4}, {-3.0, NaN, -1.0, -7.0, NaN});
    EXPECT_EQ(record.getMinValue(0, -1), -7.0);
    EXPECT_EQ(record.getMaxValue(0, -1), -1.0);
    // A negative start is moved to 0. The span then holds -3 and a missing sample, which is
    // skipped.
    EXPECT_EQ(record.getMaxValue(-4, 2), -3.0);
    EXPECT_EQ(record.getMinValue(2, 1), -1.0);
    // No finite value in the span, or a span past the end: NaN, never a sentinel.
    EXPECT_TRUE(std::isnan(record.getMinValue(4, 1)));
    EXPECT_TRUE(std::isnan(record.getMaxValue(4, -1)));
    EXPECT_TRUE(std::isnan(record.getMaxValue(5, -1)));

    const KxRecord::Trace& trace = *record.getTrace(0);
    // On the trace itself a count of 0 means up to the end, where the record's calls use -1.
    EXPECT_EQ(trace.findMinValue(0, 0), -7.0);
    EXPECT_EQ(trace.findMaxValue(1, 2), -1.0);
    EXPECT_TRUE(std::isnan(trace.findMinValue(4, 1)));
    EXPECT_TRUE(std::isnan(trace.findMinValue(9, 1)));
    // The samples -1 and -7 give the square root of (1 + 49) / 2, which is 5. A span outside the
    // samples gives 0 and not NaN.
    EXPECT_EQ(record.getTrace(0)->getRMSValue(2, 2), 5.0);
    EXPECT_EQ(record.getTrace(0)->getRMSValue(9, 2), 0.0);
}

TEST(KxRecord, ConsumerProtocolKeepsPendingValuesBetweenRows)
{
    KxRecord record;
    record.create(2, 0, 1024);
    record.setTraceName(0, "Feeder.Ia");
    record.setTraceName(1, "feeder.Ib");
    // There is no trace 5, so this must be ignored. The group list below would otherwise gain a
    // name.
    record.setTraceName(5, "none");
    record.setDomainValue(0.0);
    record.setTraceValue(0, 1.0);
    EXPECT_TRUE(record.isDatumChanged());
    // The commit writes one row from the pending values and clears the changed mark, but the
    // values themselves stay pending.
    record.commit();
    EXPECT_FALSE(record.isDatumChanged());
    // Trace 0 gets no new value for this row, so its pending 1.0 is written again. Trace 1 was not
    // set before the first row and therefore has NaN there.
    record.setDomainValue(0.5);
    record.setTraceValue(1, NaN); // a missing sample is a value like any other
    record.commit();
    ASSERT_EQ(record.getSampleCount(), 2);
    EXPECT_EQ(record.getTrace(0)->samples, (std::vector<double>{1.0, 1.0}));
    EXPECT_TRUE(std::isnan(record.getTrace(1)->samples[0]) && std::isnan(record.getTrace(1)->samples[1]));
    EXPECT_TRUE(std::isnan(record.getTraceValue(1)));
    EXPECT_TRUE(std::isnan(record.getTraceValue(2)));
    EXPECT_EQ(record.getDomainValue(1), 0.5);
    // Past the last row the domain answers 0, whereas a trace that does not exist answers NaN.
    EXPECT_EQ(record.getDomainValue(2), 0.0);

    // The group is the part of a name before the dot. Case does not count, so both traces fall
    // into one group, which keeps the spelling met first.
    KxStringArray groups;
    record.getGroupNames(groups);
    EXPECT_EQ(groups.size(), 1);
    EXPECT_STREQ(groups[0], "Feeder");

    // Selection: out-of-range indices keep the previous one.
    EXPECT_EQ(record.getTraceIndex(), -1);
    EXPECT_EQ(record.getYData(), nullptr);
    record.selectTrace(1);
    record.selectTrace(2);
    record.selectTrace(-1);
    EXPECT_EQ(record.getTraceIndex(), 1);
    EXPECT_STREQ(record.getTraceName(), "feeder.Ib");
}

TEST(KxRecord, SetDataAndRowByRowGiveTheSameRecord)
{
    const double x[] = {0.0, 0.001, 0.002};
    double a[] = {1, 2, 3}, b[] = {-1, NaN, -3};
    KxVector<double> ys;
    ys.addElement(a);
    ys.addElement(b);
    KxRecord bulk, rows;
    bulk.setData(x, ys, 3);
    rows.setData2(x, ys, 3);
    ASSERT_EQ(bulk.getTraceCount(), 2);
    ASSERT_EQ(rows.getTraceCount(), 2);
    EXPECT_EQ(bulk.domain.samples, rows.domain.samples);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(same(bulk.getTrace(j)->samples[size_t(i)], rows.getTrace(j)->samples[size_t(i)]));
    // Each trace points back to its record. That link must be right after loading and again after
    // a swap.
    EXPECT_EQ(bulk.getTrace(1)->owner, &bulk);

    KxRecord scratch;
    scratch.setName("scratch");
    // A swap exchanges names as well as data. The traces now live in the other record, so their
    // owner pointers have to be set anew.
    scratch.swap(bulk);
    EXPECT_TRUE(bulk.isEmpty());
    EXPECT_STREQ(bulk.getName(), "scratch");
    ASSERT_EQ(scratch.getTraceCount(), 2);
    EXPECT_EQ(scratch.getTrace(1)->owner, &scratch);
    EXPECT_EQ(scratch.getDomainValue(2), 0.002);
    scratch.destroy();
    EXPECT_TRUE(scratch.isEmpty());
    EXPECT_EQ(scratch.getTraceCount(), 0);
}

TEST(KxRecord, TracesGrowGeometrically)
{
    KxRecord::Trace trace(0, 1024);
    size_t reallocations = 0, capacity = 0;
    for (int i = 0; i < 1000000; ++i) {
        trace.append(double(i));
        // A change of capacity marks a reallocation. Growing by a fixed 1024 samples would take
        // nearly 1000 of them for a million values, while doubling from 1024 needs about ten, so a
        // limit of 40 tells the two apart.
        if (trace.samples.capacity() != capacity) {
            capacity = trace.samples.capacity();
            ++reallocations;
        }
    }
    EXPECT_LT(reallocations, 40u);
    // Returns a pointer to the first of the three new samples, which start out as missing until
    // the caller fills them in.
    double* block = trace.extend(3);
    EXPECT_TRUE(std::isnan(block[0]) && std::isnan(block[2]));
    EXPECT_EQ(trace.size(), 1000003);

    // The copy already has contents of its own, to show that assignment replaces them.
    KxRecord::Trace copy;
    copy.name = "x";
    trace.units = "kV";
    copy = trace;
    EXPECT_EQ(copy.size(), trace.size());
    EXPECT_STREQ(copy.units, "kV");
}

TEST(KxRecord, SamplingTableSplitsRunsOfConstantRate)
{
    KxRecord record;
    // The domain steps are 1, 1, 1, 2, 2, so the rate drops from 1 to 0.5 at index 3. The end
    // index is exclusive: the first run covers samples 0 to 3 and ends at 4.
    fill(record, {0, 1, 2, 3, 5, 7}, {0, 0, 0, 0, 0, 0});
    record.computeSamplingTable(1e-9);
    ASSERT_EQ(record.getSampleInfoCount(), 2);
    EXPECT_EQ(record.getSampleInfo(0)->rate, 1.0);
    EXPECT_EQ(record.getSampleInfo(0)->endIndex, 4);
    EXPECT_EQ(record.getSampleInfo(1)->rate, 0.5);
    EXPECT_EQ(record.getSampleInfo(1)->endIndex, 6);
    EXPECT_EQ(record.getSampleInfo(2), nullptr);

    KxRecord single;
    fill(single, {1.0}, {1.0});
    // A rate needs two samples. The exception is thrown as a pointer, so it is caught as one and
    // has to be released with Delete().
    try {
        single.computeSamplingTable(1e-9);
        ADD_FAILURE() << "no exception";
    } catch (KxException* e) {
        EXPECT_STREQ(e->getMessage(), "There must be at least two samples!");
        e->Delete();
    }
}

TEST(KxRecord, DomainConvertsBetweenRawAndReal)
{
    KxRecord record;
    fill(record, {0, 1, 2}, {0, 0, 0});
    record.domain.scale = 0.5;
    record.domain.offset = 10.0;
    // Rewrites the samples in place as offset + scale * raw, so raw 2 becomes 10 + 0.5 * 2 = 11.
    // All values here are exact in binary, which allows the plain comparison.
    record.setDomainReal();
    EXPECT_EQ(record.domain.samples, (std::vector<double>{10.0, 10.5, 11.0}));
    record.setDomainRaw();
    EXPECT_EQ(record.domain.samples, (std::vector<double>{0, 1, 2}));
    // Going back to raw divides by the scale. With a scale of zero that is impossible, and the
    // samples must stay as they are.
    record.domain.scale = 0.0;
    record.setDomainRaw();
    EXPECT_EQ(record.domain.samples, (std::vector<double>{0, 1, 2}));
}

// ---- observers --------------------------------------------------------------------

struct Observer : KxRecordObserver
{
    // The producer this observer is attached to, or null. It is not owned.
    KxRecordProducer* producer = nullptr;
    int id = 0, updates = 0, resets = 0;
    // Shared by several observers, so that the order of their calls can be read from one string.
    std::string* log = nullptr;

    void setProducer(KxRecordProducer* p) override
    {
        // Leaves the old producer before joining the new one, so it is never on two lists. When a
        // record under destruction passes null, this calls back into that record, which must cope
        // with a removal while it is detaching its observers.
        if (producer)
            producer->removeObserver(this);
        producer = p;
        if (p)
            p->addObserver(this);
        if (log)
            *log += std::to_string(id) + (p ? "+" : "-");
    }
    void recordUpdate() override { ++updates; }
    void recordRefresh() const override {}
    void recordReset() override { ++resets; }
    void setId(int i) override { id = i; }
    int getId() const override { return id; }
    KxString toObserverString() override { return KxString("observer"); }
};

TEST(KxRecordProducer, ObserversAreNotifiedAndDetachedLastFirst)
{
    std::string log;
    // Declared outside the inner block so that they outlive the record and can be looked at after
    // its destruction.
    Observer a, b, c;
    a.setId(1);
    b.setId(2);
    c.setId(3);
    a.log = b.log = c.log = &log;
    {
        KxRecord record;
        a.setProducer(&record);
        b.setProducer(&record);
        c.setProducer(&record);
        // Adding an observer a second time must not list it twice, or it would be notified twice.
        record.addObserver(&a);
        EXPECT_EQ(record.getObserverCount(), 3);
        EXPECT_EQ(record.getObserver(1), &b);
        EXPECT_EQ(record.getObserver(3), nullptr);
        // The search goes by the observer's own id, while getObserver() goes by position: position
        // 1 holds the observer with id 2.
        EXPECT_EQ(record.findObserver(3), &c);
        EXPECT_EQ(record.findObserver(9), nullptr);
        // The observer passed in is left out of the notification, which lets the source of a
        // change avoid hearing of it again.
        record.updateObservers(&b);
        record.resetObservers();
        EXPECT_EQ(a.updates, 1);
        EXPECT_EQ(b.updates, 0);
        EXPECT_EQ(c.resets, 1);
        // Drops the entries written while attaching, so that only the detaching in the record's
        // destructor remains.
        log.clear();
    }
    EXPECT_EQ(log, "3-2-1-");
    EXPECT_EQ(a.producer, nullptr);
}

// ---- text copy and paste ------------------------------------------------------------

struct PasteCase
{
    const char* name;
    std::string text;
    // Stored by column: columns[j][i] is row i of trace j, with NaN for a cell without a finite
    // number.
    std::vector<std::vector<double>> columns;
};

TEST(KxRecordPaste, TablesBecomeOneTracePerColumn)
{
    // The first row fixes the number of traces. Some literals are split because an escape sequence
    // would otherwise swallow the digit after it. The zero byte case gives its length explicitly,
    // as a string built from the bare literal would end at that byte.
    const std::vector<PasteCase> cases = {
        {"line feeds", "1,2\n3,4\n", {{1, 3}, {2, 4}}},
        {"carriage returns", "1,2\r\n3,4\r\n", {{1, 3}, {2, 4}}},
        {"blank lines", "1,2\n\n \r\n3,4", {{1, 3}, {2, 4}}},
        {"tabs and blanks", "1\t 2 \n-3e-6\t+4\n", {{1, -3e-6}, {2, 4}}},
        {"text and NaN keep their column", "1,x,3\nnan,5,inf\n", {{1, NaN}, {NaN, 5}, {3, NaN}}},
        {"empty cells", "1,,3\n,5\n", {{1, NaN}, {NaN, 5}, {3, NaN}}},
        {"byte-order mark", "\xEF\xBB\xBF" "1,2\n3,4\n", {{1, 3}, {2, 4}}},
        {"non-ASCII text", "\xE9t\xE9,1\n2,3\n\xC3\xA4,4\n", {{NaN, 2, NaN}, {1, 3, 4}}},
        {"header row", "a,b\n1,2\n", {{NaN, 1}, {NaN, 2}}},
        {"extra cells are dropped", "1\n2,3\n", {{1, 2}}},
        {"zero byte ends the text", std::string("1,2\n3,4\n\0" "5,6\n", 12), {{1, 3}, {2, 4}}},
    };
    for (const PasteCase& c : cases) {
        KxRecord record;
        ASSERT_TRUE(record.pasteRawData(c.text.data(), int(c.text.size()))) << c.name;
        ASSERT_EQ(record.getTraceCount(), int(c.columns.size())) << c.name;
        const int rows = int(c.columns[0].size());
        ASSERT_EQ(record.getSampleCount(), rows) << c.name;
        // Pasted text supplies no domain column, so the row number serves as the domain.
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ(record.getDomainValue(i), double(i)) << c.name;
        for (size_t j = 0; j < c.columns.size(); ++j) {
            const KxRecord::Trace& trace = *record.getTrace(int(j));
            EXPECT_STREQ(trace.name, ("Curve " + std::to_string(j + 1)).c_str()) << c.name;
            for (int i = 0; i < rows; ++i)
                EXPECT_TRUE(same(trace.samples[size_t(i)], c.columns[j][size_t(i)]))
                    << c.name << " cell " << i << "," << j << " = " << trace.samples[size_t(i)];
        }
        EXPECT_STREQ(record.getName(), "- Untitled -");
        EXPECT_STREQ(record.getDescription(), "Untitled - Clipboard record -");
    }
}

TEST(KxRecordPaste, TextWithoutNumbersFailsAndKeepsTheRecord)
{
    KxRecord record;
    fill(record, {0, 1}, {5, 6});
    // A paste needs at least one finite number, so a table made only of words, NaN or infinity is
    // refused too.
    for (const char* text : {"", "\n\n", "a,b\nc,d\n", "nan,inf\n", "\xEF\xBB\xBF"}) {
        EXPECT_FALSE(record.pasteRawData(text, int(std::char_traits<char>::length(text)))) << text;
        // The record must hold its old samples after a refusal, so nothing may be replaced before
        // the text has proved usable.
        EXPECT_EQ(record.getSampleCount(), 2);
        EXPECT_EQ(record.getTraceCount(), 1);
    }
    EXPECT_FALSE(record.pasteRawData(nullptr, 4));
    EXPECT_FALSE(record.pasteRawData("1,2", 0));
}

TEST(KxRecordPaste, NumbersAreReadWithoutTheDesktopLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The returned string belongs to the C library and a later setlocale() call may overwrite it,
    // so it is copied before the locale changes.
    const std::string saved = previous ? previous : "C";
    // In this locale the decimal sign is a comma, so a locale-dependent parser would stop at the
    // point and read 1.5 as 1. If the locale is not installed the call returns null and changes
    // nothing.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    KxRecord record;
    EXPECT_TRUE(record.pasteRawData("1.5,2\n", 6));
    // The locale applies to the whole process and is put back before anything is checked.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(record.getTrace(0)->samples[0], 1.5);
    if (!german)
        GTEST_SKIP() << "no German locale installed; checked in the C locale only";
}

TEST(KxRecordPaste, CopiedTextPastesBackExactly)
{
    KxRecord record;
    // These values lose digits in a short text form: 1234567.000001 takes 13 significant digits
    // and -1/3 takes more, so the copy must write enough for an exact return.
    const std::vector<double> x = {0.0, 1e-6, 2.000001e-6, 1234567.000001};
    const std::vector<double> y = {0.1, -1.0 / 3.0, NaN, 6.02214076e23};
    fill(record, x, y);
    record.setTraceScale(0, 1.0);

    KxString text;
    // The two numbers are the first row and an end. An empty span or a negative start is refused,
    // -1 as the end means all rows, and an end past the last row is cut off, so 3 to 99 gives one
    // row.
    EXPECT_FALSE(record.copyData(text, 2, 2));
    EXPECT_FALSE(record.copyData(text, -1, 3));
    ASSERT_TRUE(record.copyData(text, 0, -1));
    KxString tail;
    ASSERT_TRUE(record.copyData(tail, 3, 99));
    EXPECT_STREQ(tail, "1234567.000001,6.02214076e+23\n");

    KxRecord pasted;
    ASSERT_TRUE(pasted.pasteRawData(text.c_str(), int(text.length())));
    ASSERT_EQ(pasted.getSampleCount(), 4);
    for (size_t i = 0; i < x.size(); ++i) {
        // The copied domain column comes back as the first trace and the values as the second,
        // because pasting treats every column as a trace.
        EXPECT_EQ(pasted.getTrace(0)->samples[i], x[i]);
        EXPECT_TRUE(same(pasted.getTrace(1)->samples[i], y[i]));
    }
}

} // namespace
