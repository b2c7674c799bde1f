/*
 * Round-trip tests that turn a record into COMTRADE text or binary, read the result back and
 * compare the two records. readSample loads the first record from the shared sample directory,
 * writeAndRead produces the second one, and expectSameRecord holds them against each other trace
 * by trace. One test goes through real files on disk instead of memory, and the last exercises the
 * reader alone: scaling, properties, a failed read and the information file. Each test skips
 * itself when the sample directory is absent.
 */
#include "records/KxComtradeWriter.h"

#include "foundation/KxException.h"
#include "records/KxComtradeReader.h"
#include "records/KxRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string sampleDir() { return std::string(WAVEMILL_SHARED_DATA_DIR) + "/comtrade/"; }

// Opened in binary mode so that line ends and binary samples arrive byte for byte. A file that
// cannot be opened yields an empty string, not an error, so a wrong path shows up later in the
// reader.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// "x.cfg", or "x.cfg+y.dat" for a configuration read with another data file.
void readSample(const std::string& name, KxRecord& record)
{
    KxComtradeReader reader;
    const size_t plus = name.find('+');
    if (plus == std::string::npos) {
        // A fatal assertion returns only from this helper, not from the calling test, which then
        // carries on with whatever the record holds.
        ASSERT_TRUE(reader.read((sampleDir() + name).c_str(), record));
        return;
    }
    // Both halves are relative to the sample directory, so the part after the plus has to repeat
    // the subdirectory: "a/x.cfg+a/y.dat" gives "a/x.cfg" and "a/y.dat".
    const std::string cfg = slurp(sampleDir() + name.substr(0, plus));
    const std::string dat = slurp(sampleDir() + name.substr(plus + 1));
    // readPair leaves its result in the reader, so a separate fill is needed; read, used above,
    // fills the record in the same call.
    ASSERT_TRUE(reader.readPair(cfg.data(), cfg.size(), dat.data(), dat.size(), "sample"));
    reader.fill(record);
}

// Works entirely in memory. The reader belongs to the caller so that its configuration and
// warnings can still be examined after the record has been filled.
void writeAndRead(const KxRecord& record, KxComtradeFileType type, KxRecord& again, KxComtradeReader& reader)
{
    KxComtradeConfig config;
    KxComtradeSamples samples;
    // The record is first described without regard to the file type; the type comes in only with
    // format, which renders the two buffers.
    KxComtradeWriter::describe(record, config, samples);
    std::string cfg, dat;
    KxComtradeWriter(type).format(config, samples, cfg, dat);
    ASSERT_TRUE(reader.readPair(cfg.data(), cfg.size(), dat.data(), dat.size(), "again"));
    reader.fill(again);
}

// Gives the physical value behind a raw sample. A NaN sample stays NaN here, which
// expectSameRecord relies on to recognise missing values.
double valueOf(const KxRecord::Trace& trace, int i) { return trace.offset + trace.scale * trace.getSample(i); }

// Same traces, names, units and time; values equal within tolerance (0: the
// raw samples, scale and offset exactly).
void expectSameRecord(const KxRecord& a, const KxRecord& b, double timeTolerance, double valueTolerance)
{
    // The counts are fatal checks because the loops below index both records with the counts of
    // the first.
    ASSERT_EQ(a.getTraceCount(), b.getTraceCount());
    ASSERT_EQ(a.getSampleCount(), b.getSampleCount());
    EXPECT_STREQ(a.getName().c_str(), b.getName().c_str());
    EXPECT_STREQ(a.getDevice().c_str(), b.getDevice().c_str());
    for (int i = 0; i < a.getSampleCount(); ++i)
        ASSERT_NEAR(a.getDomainValue(i), b.getDomainValue(i), timeTolerance) << "sample " << i;
    for (int t = 0; t < a.getTraceCount(); ++t) {
        const KxRecord::Trace& x = *a.getTrace(t);
        const KxRecord::Trace& y = *b.getTrace(t);
        SCOPED_TRACE("trace " + std::to_string(t));
        EXPECT_STREQ(x.name.c_str(), y.name.c_str());
        EXPECT_STREQ(x.units.c_str(), y.units.c_str());
        EXPECT_STREQ(x.properties.getProperty("type").c_str(), y.properties.getProperty("type").c_str());
        EXPECT_DOUBLE_EQ(x.skew, y.skew);
        // Scale and offset are compared only in the exact case; a quantised copy may choose its
        // own pair and still represent the same values.
        if (valueTolerance == 0) {
            EXPECT_EQ(x.scale, y.scale);
            EXPECT_EQ(x.offset, y.offset);
        }
        for (int i = 0; i < a.getSampleCount(); ++i) {
            const double u = valueOf(x, i), v = valueOf(y, i);
            // NaN never equals itself, so missing samples need their own branch; either comparison
            // below would fail on them.
            if (std::isnan(u)) {
                ASSERT_TRUE(std::isnan(v)) << "sample " << i;
            } else if (valueTolerance == 0) {
                ASSERT_EQ(x.getSample(i), y.getSample(i)) << "sample " << i;
            } else {
                // The tolerance counts steps of the written scale. With 0.5000001 and a scale of
                // 0.01, a value may be off by half a step, 0.005, plus a little rounding slack.
                ASSERT_NEAR(u, v, valueTolerance * std::fabs(y.scale)) << "sample " << i;
            }
        }
    }
}

TEST(KxComtradeWriter, RoundTripsKeepTheRecord)
{
    if (!std::filesystem::is_directory(sampleDir()))
        GTEST_SKIP() << "no sample records";
    struct Case
    {
        const char* sample;
        KxComtradeFileType type;
        // Zero demands identical domain values; 1e-15 leaves room for the last bits of a computed
        // time.
        double timeTolerance;
        double valueTolerance;  // in units of the written scale
    };
    const Case cases[] = {
        {"comtrade-io/ascii_1991.cfg", KxComtradeFileType::Ascii, 0, 0},          // stamps, negative times
        {"ieeecomtrade/keating_1999.CFG", KxComtradeFileType::Ascii, 1e-15, 0},   // time from the rate
        {"python-comtrade/sample_ascii.cfg", KxComtradeFileType::Binary, 0, 0},   // raw ints kept
        {"wisp-comtrade/3.cfg", KxComtradeFileType::Binary, 0, 0},                // status words
        {"comtradehandler/Comtrade1.cfg", KxComtradeFileType::Float32, 1e-15, 0}, // ns stamps, wrap
        {"oedisi-transients/f3_43abc675run.cfg", KxComtradeFileType::Float32, 0, 0},
        {"oedisi-transients/f3_43abc675run.cfg", KxComtradeFileType::Binary, 0, 0.5000001},  // quantised anew
        {"wisp-comtrade/5.cfg", KxComtradeFileType::Binary32, 0, 0},
        {"python-comtrade/sample_bin.cfg+python-comtrade/sample_bin_missing.dat", KxComtradeFileType::Ascii, 1e-15, 0},  // missing stays missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " as " + toString(c.type));
        KxRecord record;
        readSample(c.sample, record);
        // Record and reader are new for each case, so nothing from the previous file type can make
        // a comparison pass.
        KxRecord again;
        KxComtradeReader reader;
        writeAndRead(record, c.type, again, reader);
        EXPECT_EQ(reader.getConfig().fileType, c.type);
        expectSameRecord(record, again, c.timeTolerance, c.valueTolerance);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(reader.getWarnings().empty()) << reader.getWarnings().front().toString().c_str();
    }
}

TEST(KxComtradeWriter, WritesFilePairsThatReadBack)
{
    if (!std::filesystem::is_directory(sampleDir()))
        GTEST_SKIP() << "no sample records";
    KxRecord record;
    readSample("python-comtrade/sample_bin.cfg+python-comtrade/sample_bin_missing.dat", record);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wavemill-comtrade-writer";
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "pair").string();
    // Written through the .cfg name and read below through the .dat name: either one has to lead
    // to both files of the pair.
    KxComtradeWriter(KxComtradeFileType::Binary).write(record, (base + ".cfg").c_str());
    KxRecord again;
    KxComtradeReader reader;
    ASSERT_TRUE(reader.read((base + ".dat").c_str(), again));
    expectSameRecord(record, again, 1e-15, 0);
    EXPECT_TRUE(std::isnan(again.getTrace(0)->getSample(0)));  // the 0x8000 marker written back
    std::filesystem::remove_all(dir);

    try {
        // The path has no extension, yet the message is expected to name x.cfg, so the writer must
        // have completed it before failing.
        KxComtradeWriter().write(record, "/nonexistent-dir/x");
        ADD_FAILURE() << "no exception";
    } catch (KxException* e) {
        EXPECT_NE(std::strstr(e->getMessage().c_str(), "/nonexistent-dir/x.cfg"), nullptr);
        // The exception is thrown as a pointer, and the handler has to release it with Delete().
        e->Delete();
    }
}

TEST(KxComtradeWriter, ReaderFillsTheRecord)
{
    if (!std::filesystem::is_directory(sampleDir()))
        GTEST_SKIP() << "no sample records";
    KxRecord record;
    KxComtradeReader reader;
    // Has to come before the read, since it decides which side of the transformer ratio the values
    // are given on.
    reader.setValues(KxComtradeReader::Primary);
    ASSERT_TRUE(reader.read((sampleDir() + "python-comtrade/sample_ascii.cfg").c_str(), record));
    EXPECT_STREQ(record.getName().c_str(), "SMARTSTATION");
    EXPECT_STREQ(record.getDevice().c_str(), "IED123");
    EXPECT_STREQ(record.getProperty("revision").c_str(), "2013");
    EXPECT_STREQ(record.getProperty("file type").c_str(), "ASCII");
    EXPECT_STREQ(record.getProperty("line frequency").c_str(), "60");
    EXPECT_STREQ(record.getProperty("start time").c_str(), "12/01/2011,05:55:30.075011");
    EXPECT_STREQ(record.getProperty("time code").c_str(), "-5h30");
    ASSERT_EQ(record.getTraceCount(), 8);
    EXPECT_EQ(record.getSampleCount(), 40);
    record.selectTrace(0);
    EXPECT_STREQ(record.getTraceName().c_str(), "IA");
    // Secondary values in the file (flag s), primary asked for: 933 / 1.
    EXPECT_DOUBLE_EQ(record.getTraceScale(), 0.1138916015625 * 933);
    // The ratio applies to the offset as well as the scale. The first raw sample is -83, so the
    // value is (0.0569 - 9.4530) * 933, about -8766.5.
    EXPECT_DOUBLE_EQ(record.getValueAt(0), (0.05694580078125 - 83 * 0.1138916015625) * 933);
    // The property follows the converted values, so it reads P although the file's flag is s.
    EXPECT_STREQ(record.getTrace(0)->properties.getProperty("ps").c_str(), "P");
    // Analog and digital channels share one trace index; the "type" property tells them apart.
    record.selectTrace(4);
    EXPECT_STREQ(record.getTraceName().c_str(), "51A");
    EXPECT_STREQ(record.getTrace(4)->properties.getProperty("type").c_str(), "digital");
    EXPECT_EQ(record.getDomainValue(0), 0.0725);

    // A failed read leaves the record as it was.
    const char* broken = "ST,DEV,1999\n1,1A\n";
    try {
        reader.readPair(broken, std::strlen(broken), "", 0, "broken");
        // Reached only if readPair did not throw. The record is touched by fill alone, so an
        // exception before it leaves the old contents in place.
        reader.fill(record);
        ADD_FAILURE() << "no exception";
    } catch (KxException* e) {
        e->Delete();
    }
    EXPECT_EQ(record.getTraceCount(), 8);
    EXPECT_EQ(record.getSampleCount(), 40);

    // The information file lands in the properties, section by section.
    const std::string cfg = slurp(sampleDir() + "q_comtrade/test_ascii.cfg");
    const std::string dat = slurp(sampleDir() + "q_comtrade/test_ascii.dat");
    const std::string inf = slurp(sampleDir() + "q_comtrade/test.inf");
    // The same reader is used again after its failed read. The null pointer with length 0 stands
    // for an optional buffer that comes before the information text.
    ASSERT_TRUE(reader.readPair(cfg.data(), cfg.size(), dat.data(), dat.size(), "test", nullptr, 0, inf.data(),
                                inf.size()));
    reader.fill(record);
    // Keys are built as "inf.", section, dot, entry: here section "Public Record_Information" and
    // entry "Source".
    EXPECT_STREQ(record.getProperty("inf.Public Record_Information.Source").c_str(), "COMwriter, V1.1");
    EXPECT_STREQ(record.getProperty("inf.Public Record_Information.min_current").c_str(), "-3087.2");
    EXPECT_STREQ(record.getProperty("inf.Public Analog_Channel_#1.Channel_Ratio_Primary").c_str(), "2000");
    // Besides the separate entries, the whole text is kept unchanged under one property.
    EXPECT_STREQ(record.getProperty("information").c_str(), inf.c_str());
    EXPECT_EQ(record.getTraceCount(), 12);
}

} // namespace
