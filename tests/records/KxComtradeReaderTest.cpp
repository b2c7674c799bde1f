/*
 * Runs the COMTRADE reader on sample records from a shared data directory and on small records
 * built in memory. The sample tests are skipped when the directory is missing, while the built
 * ones need no data files. Tables of cases pair an input with the rows, values, warnings or error
 * text it must give, and a loop runs through each table. Faulty input is split by outcome: what
 * the reader can work around must succeed with an exact list of warnings, while a configuration it
 * cannot interpret must throw and leave the previous result in place.
 */
#include "records/KxComtradeReader.h"

#include "foundation/KxException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

std::string sampleDir() { return std::string(WAVEMILL_SHARED_DATA_DIR) + "/comtrade/"; }

// The tests that need the records ask this first and skip when it is false, so a machine without
// the shared data can still run the rest.
bool haveSamples() { return std::filesystem::is_directory(sampleDir()); }

std::string slurp(const std::string& path)
{
    // Binary mode keeps line ends and 0x1A bytes as they are; text mode on Windows would alter
    // them and shift the byte offsets that warnings quote. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Joins the warnings line by line, so that a wrong count also shows what was reported.
std::string warningsText(const KxComtradeReader& reader)
{
    std::string text;
    for (const KxComtradeWarning& w : reader.getWarnings())
        text += std::string(w.toString().c_str()) + "\n";
    return text;
}

// Each expected text must be found in its own warning, in order; no other warnings.
void expectWarnings(const KxComtradeReader& reader, const std::vector<const char*>& expected)
{
    const auto& warnings = reader.getWarnings();
    // ASSERT leaves the function on a mismatch, which keeps the loop below from indexing past a
    // shorter list. It ends this helper only, not the calling test.
    ASSERT_EQ(warnings.size(), expected.size()) << warningsText(reader);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(std::strstr(warnings[i].toString().c_str(), expected[i]), nullptr)
            << "warning " << i << ": " << warnings[i].toString().c_str();
}

// A spot check of one stored number, before the channel's scale and offset are applied. Channel
// and row count from 0.
struct RawCheck
{
    int channel;
    int row;
    double raw;  // NaN: the file marks the sample missing
};

// One sample record and what reading it must give. The rows are the samples found in the data,
// which may differ from the declared number: one record holds 19680 where its configuration
// declares 19679.
struct SampleCase
{
    const char* cfg;
    const char* dat;  // null: the partner of cfg (or a combined file)
    int analogs;
    int digitals;
    size_t rows;
    double firstTime;
    double lastTime;
    // Null skips the name check; the units are checked in each case that has analog channels.
    const char* firstName;
    const char* firstUnits;
    std::vector<RawCheck> raws;
    // One piece of text per warning, in the order reported; an empty list demands a read without
    // warnings.
    std::vector<const char*> warnings;
};

// Without a dat the reader finds the data itself from the path. Otherwise both files are loaded
// here and handed over as bytes, which lets one configuration be paired with other data, such as a
// variant with missing samples.
void readCase(KxComtradeReader& reader, const SampleCase& c)
{
    const std::string cfg = sampleDir() + c.cfg;
    if (!c.dat) {
        ASSERT_TRUE(reader.read(cfg.c_str()));
        return;
    }
    const std::string cfgText = slurp(cfg);
    const std::string datBytes = slurp(sampleDir() + c.dat);
    // The extension is cut because the reader adds its own when it names a file:
    // "python-comtrade/sample_sub_char" must lead to a warning about sample_sub_char.cfg.
    const std::string name = std::filesystem::path(c.cfg).replace_extension().string();
    ASSERT_TRUE(reader.readPair(cfgText.data(), cfgText.size(), datBytes.data(), datBytes.size(), name.c_str()));
}

// The table is built on first use and then shared by reference. Some last times are written as
// (rows - 1) / rate: 5 rows at 15360 per second end at 4 / 15360.
const std::vector<SampleCase>& sampleCases()
{
    static const std::vector<SampleCase> cases = {
        {"python-comtrade/sample_ascii.cfg", nullptr, 4, 4, 40, 0.0725, 0.105, "IA", "A",
         {{0, 0, -83}, {1, 0, 68}}, {}},
        {"python-comtrade/sample_ascii.cfg", "python-comtrade/sample_ascii_missing.dat", 4, 4, 40, 0.0725, 0.105, "IA",
         "A", {{0, 1, NaN}, {1, 2, NaN}, {0, 2, 55}}, {}},
        {"python-comtrade/sample_sub_char.cfg", "python-comtrade/sample_ascii.dat", 4, 4, 40, 0.0725, 0.105, "IA", "A",
         {{0, 0, -83}}, {"sample_sub_char.cfg, byte 505: padding bytes (0x1A)"}},
        {"python-comtrade/sample_ascii_utf-8.cfg", "python-comtrade/sample_ascii.dat", 4, 4, 40, 0.0725, 0.105, "IA",
         "A", {{0, 0, -83}}, {}},
        {"python-comtrade/sample_iso8859-1.cfg", nullptr, 4, 4, 40, 0.0725, 0.105, "IA", "A", {{0, 0, -83}}, {}},
        {"python-comtrade/sample_iso8859-1_bin.cfg", nullptr, 4, 4, 40, 0.0, 0.0325, "IA", "A",
         {{0, 0, -15665}, {0, 1, -6362}, {1, 1, -6425}, {3, 39, -32767}}, {}},
        {"python-comtrade/sample_bin.cfg", nullptr, 4, 16, 5, 0.0, 4 / 15360.0, "VA", "kV",
         {{0, 0, -24979}, {0, 1, -24571}, {1, 1, -4495}, {3, 4, 11072}}, {}},
        {"python-comtrade/sample_bin.cfg", "python-comtrade/sample_bin_missing.dat", 4, 16, 5, 0.0, 4 / 15360.0, "VA",
         "kV", {{0, 0, NaN}, {0, 1, -24571}, {1, 1, NaN}}, {}},
        {"python-comtrade/sample_ascii.cff", nullptr, 4, 4, 40, 0.0725, 0.105, "IA", "A", {{0, 0, -83}}, {}},
        {"python-comtrade/sample_float32.cff", nullptr, 1, 1, 301, 0.0, 3.0, "test/out1", "none",
         {{0, 0, 2.8096930980682373}}, {"do not match the sampling rate"}},
        {"wisp-comtrade/1.cfg", nullptr, 4, 15, 5316, 0.0, 2.209084, "UA", "V", {{0, 0, -3188}, {1, 0, 4760}},
         {"line 1: revision year 2000", "1.dat, line 2: 5315 blank lines"}},
        {"wisp-comtrade/2.cfg", nullptr, 55, 112, 19680, 0.0, 16.392607, nullptr, "kV",
         {{0, 0, 1228}, {0, 1, 1079}, {1, 1, 65}, {54, 19679, 3}},
         {"line 14: analog channel index 13 out of sequence", "line 162: 8 status channel lines without a normal-state",
          "19680 samples in the data where the configuration declares 19679"}},
        {"wisp-comtrade/3.cfg", nullptr, 24, 64, 1360, 0.0, 1.698295, "F1-IA", "A", {{0, 0, 17}, {23, 1359, 6583}},
         {}},
        {"wisp-comtrade/4.CFG", nullptr, 6, 16, 2400, 0.0, 2399 / 600.0, "I1", "A", {{0, 0, 43}, {5, 2399, 46}},
         {"4.CFG: upper-case file extension", "4.DAT: upper-case file extension", "line 1: revision year 1997",
          "2400 samples in the data where the configuration declares 2399"}},
        {"wisp-comtrade/5.cfg", nullptr, 37, 300, 202, 0.0, 0.1005, "Ia", "A", {{0, 0, 0}, {36, 201, 29}},
         {"line 40: status channel index 38 out of sequence"}},
        {"comtradehandler/Comtrade1.cfg", nullptr, 23, 140, 7200, 0.0, 5.999164267, "HV IR", "A",
         {{0, 0, 233.04701232910156}, {1, 1, -103.53700256347656}, {22, 7199, 0.023375200107693672}},
         {"time stamp wraps around the 32-bit range"}},
        {"comtrade-io/ascii_1991.cfg", nullptr, 24, 37, 2131, -0.0775, 17.258333, "Ia1", "A",
         {{0, 0, -1}, {4, 0, 25}, {5, 0, -5}}, {"line 27: status channel index 25 out of sequence"}},
        {"comtrade-io/ascii_cff_2013.cff", nullptr, 96, 192, 186, 0.0, 0.0185, nullptr, "V", {{0, 1, -2945}},
         {"line 1: section marker", "line 300: section marker", "line 302: section marker", "line 304: section marker",
          "no time code line", "186 samples in the data where the configuration declares 45600"}},
        {"comtradeofpython/xtz.cfg", nullptr, 48, 96, 3077, 0.0, 7.3378, nullptr, "V", {{0, 0, -10845}, {1, 1, 5461}},
         {}},
        {"comtradeofpython/ymz.cfg", nullptr, 80, 80, 2977, 0.0, 4.40625, nullptr, "V", {{0, 0, 9141}, {1, 1, -4554}},
         {}},
        {"ieeecomtrade/keating_1999.CFG", nullptr, 8, 0, 2048, 0.0, 2047 / 30707.244140625, "I1", "ampere",
         {{0, 0, 1571}, {7, 0, 14}},
         {"upper-case file extension", "upper-case file extension", "line 3: empty skew field",
          "keating_1999.DAT, byte 98615: padding bytes (0x1A)"}},
        {"go-comtrade/test1.cfg", nullptr, 20, 84, 11001, 0.0, 11.0, "LINE SUM ILA", "A", {{0, 0, 1654}, {0, 1, 5348}},
         {"line 1: revision year 2001"}},
        {"go-comtrade/test2.cfg", nullptr, 15, 7, 950, 0.0, 0.949, "1-Ia", "A", {{0, 0, 571}, {8, 0, 0}, {8, 1, NaN}},
         {"line 32: 5 rate segments do not end after the previous one", "test2.dat, line 401: time stamps go backwards"}},
        {"q_comtrade/test_ascii.cfg", nullptr, 6, 6, 8, 0.0, 0.001167, "Popular Va-g", "kV", {{0, 0, -994}},
         {"8 samples in the data where the configuration declares 885"}},
        {"q_comtrade/test_binary.cfg", nullptr, 6, 6, 8, 0.0, 0.001169, "Popular Va-g", "kV",
         {{0, 0, -994}, {0, 1, -943}, {5, 7, -723}}, {"8 samples in the data where the configuration declares 885"}},
        {"nazir-comtrade/test.cfg", nullptr, 4, 32, 6000, 0.0, 5.999, "Ia", "A", {{0, 0, 51}, {1, 0, -183}}, {}},
        {"nazir-comtrade/test_binary.cfg", nullptr, 4, 12, 1032, 0.0, 1031 / 600.0, "I1", "A",
         {{0, 0, 619}, {1, 1, -51}, {3, 0, NaN}, {3, 1031, NaN}}, {"line 1: revision year 2001"}},
        {"oedisi-transients/f3_43abc675run.cfg", nullptr, 15, 0, 40001, 0.0, 0.4, nullptr, "V",
         {{0, 0, 3348.85205078125}, {0, 1, 3349.190185546875}, {14, 40000, 377.0158386230469}}, {}},
    };
    return cases;
}

TEST(KxComtradeReader, ReadsEverySampleRecord)
{
    if (!haveSamples())
        GTEST_SKIP() << "no sample records in " << sampleDir();
    for (const SampleCase& c : sampleCases()) {
        // Names the record in the failures below, including those raised inside the helpers, since
        // all cases run in one test.
        SCOPED_TRACE(std::string(c.cfg) + (c.dat ? std::string(" + ") + c.dat : std::string()));
        // A fresh reader for each case keeps the result of one record out of the next.
        KxComtradeReader reader;
        readCase(reader, c);
        const KxComtradeConfig& config = reader.getConfig();
        const KxComtradeSamples& samples = reader.getSamples();
        EXPECT_EQ(config.analogs.size(), size_t(c.analogs));
        EXPECT_EQ(config.digitals.size(), size_t(c.digitals));
        // The sizes are asserted, not just expected, because the spot checks index these columns
        // without a bounds check.
        ASSERT_EQ(samples.size(), c.rows);
        ASSERT_EQ(samples.analog.size(), size_t(c.analogs));
        ASSERT_EQ(samples.digital.size(), size_t(c.digitals));
        for (const auto& column : samples.analog)
            ASSERT_EQ(column.size(), c.rows);
        for (const auto& column : samples.digital)
            ASSERT_EQ(column.size(), c.rows);
        // Time is in seconds whatever unit the file's stamps use, and it need not start at 0: one
        // record begins at -0.0775 s.
        EXPECT_NEAR(samples.time.front(), c.firstTime, 1e-9);
        EXPECT_NEAR(samples.time.back(), c.lastTime, 1e-8);
        if (c.firstName && c.analogs > 0)
            EXPECT_STREQ(config.analogs[0].name.c_str(), c.firstName);
        if (c.analogs > 0)
            EXPECT_STREQ(config.analogs[0].units.c_str(), c.firstUnits);
        for (const RawCheck& check : c.raws) {
            const double raw = samples.analog[size_t(check.channel)][size_t(check.row)];
            // NaN never equals itself, so a missing sample needs its own test; EXPECT_DOUBLE_EQ
            // would fail even on the right answer.
            if (std::isnan(check.raw))
                EXPECT_TRUE(std::isnan(raw)) << "channel " << check.channel << " row " << check.row << ": " << raw;
            else
                EXPECT_DOUBLE_EQ(raw, check.raw) << "channel " << check.channel << " row " << check.row;
        }
        // Time runs forward in every sample record.
        for (size_t i = 1; i < samples.size(); ++i)
            ASSERT_LE(samples.time[i - 1], samples.time[i]) << "row " << i;
        // The number of warnings must match as well as their text, so a new warning on a sample
        // record fails here until its case lists it.
        expectWarnings(reader, c.warnings);
    }
}

TEST(KxComtradeReader, KeepsTextBytesConversionsAndHeader)
{
    if (!haveSamples())
        GTEST_SKIP() << "no sample records";
    KxComtradeReader reader;
    ASSERT_TRUE(reader.read((sampleDir() + "python-comtrade/sample_iso8859-1_bin.cfg").c_str()));
    const KxComtradeConfig& config = reader.getConfig();
    // ISO-8859-1 bytes kept as they are ("Estação").
    EXPECT_STREQ(config.station.c_str(), "Esta\xe7\xe3o de Medi\xe7\xe3o");
    EXPECT_EQ(config.revision, 2013);
    EXPECT_DOUBLE_EQ(config.timeMultiplier, 0.00756699591875076);
    // The channel's value of its first sample, a * x + b as the file says.
    double scale = 0, offset = 0;
    reader.getConversion(0, scale, offset);
    EXPECT_DOUBLE_EQ(scale, 0.000832454560204436);
    EXPECT_DOUBLE_EQ(offset, 3.64453125);
    // The stored sample stays raw and the caller applies the conversion: -15665 *
    // 0.000832454560204436 + 3.64453125 is about -9.396.
    EXPECT_NEAR(offset + scale * reader.getSamples().analog[0][0], 3.64453125 - 15665 * 0.000832454560204436, 1e-12);
    // The S says that the file holds secondary values, so the ratio comes in only when primary
    // values are asked for.
    EXPECT_EQ(config.analogs[0].ps, 'S');

    // Secondary values as recorded; primary ones scaled by 933 / 1.
    reader.setValues(KxComtradeReader::Primary);
    // Both terms take the ratio, since 933 * (a * x + b) is wanted: the scale becomes about
    // 0.77668 and the offset about 3400.35.
    reader.getConversion(0, scale, offset);
    EXPECT_DOUBLE_EQ(scale, 0.000832454560204436 * 933);
    EXPECT_DOUBLE_EQ(offset, 3.64453125 * 933);
    // Going back must give the file's own factors again, so the ratio may not be multiplied into
    // the stored configuration for good.
    reader.setValues(KxComtradeReader::Secondary);
    reader.getConversion(0, scale, offset);
    EXPECT_DOUBLE_EQ(scale, 0.000832454560204436);

    KxComtradeReader withHeader;
    ASSERT_TRUE(withHeader.read((sampleDir() + "wisp-comtrade/3.cfg").c_str()));
    EXPECT_NE(std::strstr(withHeader.getHeaderText().c_str(), "[Oscillography]"), nullptr);
    EXPECT_STREQ(withHeader.getConfig().analogs[0].name.c_str(), "F1-IA");  // padding blanks trimmed

    // Nanosecond stamps of the 2013 layout count ns; the skew and status channels come along.
    KxComtradeReader nano;
    ASSERT_TRUE(nano.read((sampleDir() + "comtradehandler/Comtrade1.cfg").c_str()));
    EXPECT_TRUE(nano.getConfig().nanoseconds);
    // 833333 counted as nanoseconds is 0.000833333 s; taken as microseconds it would be 0.833333
    // s.
    EXPECT_NEAR(nano.getSamples().time[1], 833333e-9, 1e-12);
    EXPECT_NEAR(nano.getConfig().triggerOffsetSeconds(), 0.999935656, 1e-9);

    KxComtradeReader skewed;
    ASSERT_TRUE(skewed.read((sampleDir() + "wisp-comtrade/2.cfg").c_str()));
    double largestSkew = 0;
    // Starting from 0, the maximum passes 800 only if some channel's skew field reached the
    // configuration with its value.
    for (const KxComtradeAnalog& a : skewed.getConfig().analogs)
        largestSkew = std::max(largestSkew, a.skewUs);
    EXPECT_GT(largestSkew, 800.0);
}

TEST(KxComtradeReader, StatusChannelsAreZeroOrOne)
{
    if (!haveSamples())
        GTEST_SKIP() << "no sample records";
    KxComtradeReader reader;
    ASSERT_TRUE(reader.read((sampleDir() + "python-comtrade/sample_ascii.cfg").c_str()));
    // 51A changes state during the record.
    const std::vector<uint8_t>& first = reader.getSamples().digital[0];
    // States are stored as the numbers 0 and 1, not as the characters of the text file.
    EXPECT_EQ(first.front(), 0);
    EXPECT_NE(std::find(first.begin(), first.end(), 1), first.end());
    KxComtradeReader binary;
    ASSERT_TRUE(binary.read((sampleDir() + "wisp-comtrade/2.cfg").c_str()));
    // Binary data packs status channels sixteen to a word. A bit that was masked but not shifted
    // down would turn up here as 2, 4 or more.
    for (const auto& column : binary.getSamples().digital)
        for (uint8_t state : column)
            ASSERT_TRUE(state == 0 || state == 1);
}

// ---- hand-made files ----------------------------------------------------------------

const char* const asciiCfg1999 = "ST,DEV,1999\n"
                                 "3,2A,1D\n"
                                 "1,VA,A,,kV,0.5,1,0,-100,100,1000,1,P\n"
                                 "2,IA,A,,A,2,0,0,-100,100,1000,1,S\n"
                                 "1,TRIP,,,0\n"
                                 "50\n"
                                 "1\n"
                                 "1000,3\n"
                                 "01/02/2020,10:00:00.000000\n"
                                 "01/02/2020,10:00:00.001000\n"
                                 "ASCII\n"
                                 "1\n";
// Each row holds its number, a stamp in microseconds, two analog values and one status value. The
// three rows match the three samples that asciiCfg1999 declares at 1000 per second. The text is 42
// bytes long, hence "byte 42" for padding appended to it.
const char* const asciiDat = "1,0,10,20,0\n2,1000,11,21,1\n3,2000,12,22,0\n";

// Changes the first match only, so the searched text must be long enough to hit the intended line.
// If it is not found, that counts as a failure and the text comes back unchanged, so a mistyped
// case cannot go unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Keeps the channels, rate and sample count of the ASCII configuration and changes just the file
// type, so binary data can carry the same three rows.
std::string binaryCfg(const char* type = "BINARY")
{
    return replaced(asciiCfg1999, "ASCII", type);
}

// One 14-byte record: number and stamp of 4 bytes each at 0 and 4, two 16-bit analog values at 8
// and 10, and a status word at 12. memcpy writes host byte order, which is the format's
// low-byte-first order on a little-endian host.
std::string binaryRecord(uint32_t number, uint32_t stamp, int16_t a, int16_t b, uint16_t status)
{
    std::string out(14, '\0');
    std::memcpy(&out[0], &number, 4);
    std::memcpy(&out[4], &stamp, 4);
    std::memcpy(&out[8], &a, 2);
    std::memcpy(&out[10], &b, 2);
    std::memcpy(&out[12], &status, 2);
    return out;
}

// With the default step the first three rows carry the same numbers as asciiDat: 10, 11, 12 and
// 20, 21, 22 with status 0, 1, 0. In long runs the analog values wrap in 16 bits, so such data
// suits checks of size and progress, not of values.
std::string binaryDat(int rows, uint32_t step = 1000)
{
    std::string out;
    for (int i = 0; i < rows; ++i)
        out += binaryRecord(uint32_t(i + 1), uint32_t(i) * step, int16_t(10 + i), int16_t(20 + i), uint16_t(i & 1));
    return out;
}

// An input that must still be read, with exactly these warnings. The rows are the samples kept,
// counted from the data and not from the declared number: four rows in the file give 4 although
// the configuration says 3.
struct FaultCase
{
    const char* what;
    std::string cfg;
    std::string dat;
    std::vector<const char*> warnings;
    size_t rows;
};

TEST(KxComtradeReader, ToleratesFaultsWithWarnings)
{
    const std::string good = asciiCfg1999;
    // The stamps are 2^32 - 1000, 2^32 - 16 and 1000: the third is smaller only because the 32-bit
    // counter ran over. It belongs to the record at byte 28, after two records of 14 bytes, and
    // the wrap is reported there.
    const std::string wrapped = binaryRecord(1, 0xFFFFFC18u, 1, 1, 0) + binaryRecord(2, 0xFFFFFFF0u, 1, 1, 0) +
                                binaryRecord(3, 1000, 1, 1, 0);
    // Byte offsets count from 0, so padding after the 176-byte configuration or the 42-byte data
    // is reported at 176 and 42. A 0x1A inside a binary record is data, not padding. A rate line
    // gives a rate and the last sample it covers: "1000,3" then "500,10" declares 10 samples, and
    // with 3 in the data the second segment covers none of them.
    const std::vector<FaultCase> cases = {
        {"clean", good, asciiDat, {}, 3},
        {"empty skew", replaced(good, "0.5,1,0,", "0.5,1,,"), asciiDat, {"t.cfg, line 3: empty skew field"}, 3},
        {"real min/max", replaced(good, "-100,100,1000,1,P", "-100.5,100.5,1000,1,P"), asciiDat,
         {"t.cfg, line 3: real-number minimum or maximum"}, 3},
        {"padding after cfg", good + "\x1a\x1a\x1a", asciiDat, {"t.cfg, byte 176: padding bytes (0x1A)"}, 3},
        {"padding after ascii data", good, std::string(asciiDat) + "\x1a", {"t.dat, byte 42: padding bytes (0x1A)"}, 3},
        {"more samples", good, std::string(asciiDat) + "4,3000,13,23,0\n",
         {"4 samples in the data where the configuration declares 3"}, 4},
        {"fewer samples", good, "1,0,10,20,0\n2,1000,11,21,1\n",
         {"2 samples in the data where the configuration declares 3"}, 2},
        {"short row", good, "1,0,10,20,0\n2,1000,11\n3,2000,12,22,0\n", {"t.dat, line 2: 3 fields where 5"}, 3},
        {"bad number", good, "1,0,10,20,0\n2,1000,1x1,21,1\n3,2000,12,22,0\n",
         {"t.dat, line 2: analog value \"1x1\""}, 3},
        {"stamps backwards", good, "1,0,10,20,0\n2,1000,11,21,1\n3,500,12,22,0\n",
         {"t.dat, line 3: time stamps go backwards; time taken from the sampling rates"}, 3},
        {"repeated rate segment", replaced(good, "1\n1000,3\n", "2\n1000,3\n1000,3\n"), asciiDat,
         {"line 9: 1 rate segments do not end after the previous one"}, 3},
        {"unused rate segment", replaced(good, "1\n1000,3\n", "2\n1000,3\n500,10\n"), asciiDat,
         {"3 samples in the data where the configuration declares 10", "1 rate segments start after the last sample"},
         3},
        {"no normal state", replaced(good, "1,TRIP,,,0", "1,TRIP,,"), asciiDat,
         {"line 5: 1 status channel lines without a normal-state field"}, 3},
        {"no time multiplier", replaced(good, "ASCII\n1\n", "ASCII\n"), asciiDat, {"no time multiplier line"}, 3},
        {"binary trailing bytes", binaryCfg(), binaryDat(3) + "xyz",
         {"t.dat, byte 42: data size is not a whole number of 14-byte records: 3 trailing bytes"}, 3},
        {"binary padding", binaryCfg(), binaryDat(3) + "\x1a\x1a", {"t.dat, byte 42: padding bytes (0x1A) after the last record"},
         3},
        {"binary record holding 0x1A", binaryCfg(), binaryRecord(1, 0, 0x1a1a, 0x1a, 0) + binaryDat(3).substr(14), {}, 3},
        {"stamp wrap", binaryCfg(), wrapped, {"t.dat, byte 28: time stamp wraps around"}, 3},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        KxComtradeReader reader;
        // A fault in the data must not fail the read either: a short row or a bad number costs a
        // warning, and the row still counts.
        ASSERT_TRUE(reader.readPair(c.cfg.data(), c.cfg.size(), c.dat.data(), c.dat.size(), "t"));
        EXPECT_EQ(reader.getSamples().size(), c.rows);
        expectWarnings(reader, c.warnings);
    }
}

TEST(KxComtradeReader, HandMadeValuesAndTime)
{
    KxComtradeReader reader;
    const std::string cfg = asciiCfg1999;
    ASSERT_TRUE(reader.readPair(cfg.data(), cfg.size(), asciiDat, std::strlen(asciiDat), "t"));
    const KxComtradeSamples& s = reader.getSamples();
    // The stamps 0, 1000 and 2000 are microseconds, with the time multiplier 1 from the
    // configuration's last line.
    EXPECT_EQ(s.time, (std::vector<double>{0.0, 0.001, 0.002}));
    // Samples are kept raw: this channel has the factor 2, yet 20 stays 20.
    EXPECT_EQ(s.analog[1], (std::vector<double>{20, 21, 22}));
    EXPECT_EQ(s.digital[0], (std::vector<uint8_t>{0, 1, 0}));
    // Trigger time minus start time: 10:00:00.001 less 10:00:00.000.
    EXPECT_NEAR(reader.getConfig().triggerOffsetSeconds(), 0.001, 1e-9);

    // A wrapped binary stamp continues past 2^32; missing stamps fall back to the rate.
    const std::string wrapped = binaryRecord(1, 0xFFFFFC18u, 1, 1, 0) + binaryRecord(2, 0xFFFFFFF0u, 1, 1, 0) +
                                binaryRecord(3, 1000, INT16_MIN, 1, 0);
    const std::string bcfg = binaryCfg();
    // A successful read replaces the former result, so one reader can serve the inputs that
    // follow.
    ASSERT_TRUE(reader.readPair(bcfg.data(), bcfg.size(), wrapped.data(), wrapped.size(), "t"));
    // The third time is 2^32 + 1000 microseconds, or 4294.968296 s; the axis is not shifted to
    // begin at 0.
    EXPECT_NEAR(reader.getSamples().time[2], (4294967296.0 + 1000) * 1e-6, 1e-9);
    // The smallest 16-bit number marks a missing sample in BINARY data, so it must come out as NaN
    // and not as -32768.
    EXPECT_TRUE(std::isnan(reader.getSamples().analog[0][2]));
    // 0xFFFFFFFF in the stamp field means that there is no stamp. With none in the file, the rate
    // of 1000 per second gives the times 0 and 0.001.
    const std::string unstamped = binaryRecord(1, 0xFFFFFFFFu, 1, 1, 0) + binaryRecord(2, 0xFFFFFFFFu, 1, 1, 0);
    ASSERT_TRUE(reader.readPair(bcfg.data(), bcfg.size(), unstamped.data(), unstamped.size(), "t"));
    EXPECT_EQ(reader.getSamples().time, (std::vector<double>{0.0, 0.001}));

    // Several rates: the step into each row is the rate of the segment holding it.
    const std::string multi = replaced(cfg, "1\n1000,3\n", "2\n1000,2\n100,3\n");
    // An empty second field is how ASCII data leaves out a stamp.
    const char* unstampedAscii = "1,,1,2,0\n2,,1,2,0\n3,,1,2,0\n";
    ASSERT_TRUE(reader.readPair(multi.data(), multi.size(), unstampedAscii, std::strlen(unstampedAscii), "t"));
    EXPECT_NEAR(reader.getSamples().time[1], 0.001, 1e-12);
    // Sample 2 still belongs to the segment of 1000 per second, sample 3 to that of 100 per
    // second, so its time is 0.001 + 1 / 100 = 0.011.
    EXPECT_NEAR(reader.getSamples().time[2], 0.011, 1e-12);

    // BINARY32 and FLOAT32 missing markers.
    std::string b32 = binaryCfg("BINARY32");
    std::string rec(20, '\0');
    // INT32_MIN is the missing marker of BINARY32. Its analog values take 4 bytes each, so the two
    // channels sit at offsets 8 and 12, after number and stamp. The 7 shows that the marker
    // affects its own channel only.
    const int32_t missing = INT32_MIN, value = 7;
    std::memcpy(&rec[8], &missing, 4);
    std::memcpy(&rec[12], &value, 4);
    ASSERT_TRUE(reader.readPair(b32.data(), b32.size(), rec.data(), rec.size(), "t"));
    EXPECT_TRUE(std::isnan(reader.getSamples().analog[0][0]));
    EXPECT_EQ(reader.getSamples().analog[1][0], 7);
}

// A configuration that must be refused, with the part of the error message it must produce: file,
// line and what was expected there.
struct ErrorCase
{
    const char* what;
    std::string cfg;
    const char* message;
};

TEST(KxComtradeReader, FailsNamingFileLineAndExpectation)
{
    const std::string good = asciiCfg1999;
    const std::vector<ErrorCase> cases = {
        {"empty", "", "t.cfg, line 1: expected the station line"},
        {"counts", replaced(good, "3,2A,1D", "3,2,1"), "t.cfg, line 2: expected the channel counts"},
        {"too many channels", replaced(good, "3,2A,1D", "3,200A,1D"), "t.cfg, line 2: expected channel counts that the file holds lines for"},
        {"short analog line", replaced(good, "2,IA,A,,A,2,0,0,-100,100,1000,1,S", "2,IA,A"),
         "t.cfg, line 4: expected an analog channel line of at least 10 fields"},
        {"bad multiplier", replaced(good, "0.5,1,0", "x,1,0"), "t.cfg, line 3: expected the multiplier a of analog channel 1"},
        {"bad rate count", replaced(good, "50\n1\n", "50\nmany\n"), "t.cfg, line 7: expected the number of sampling rates"},
        {"bad rate line", replaced(good, "1000,3", "1000"), "t.cfg, line 8: expected a sampling rate line"},
        {"file type", replaced(good, "ASCII", "TEXT"), "t.cfg, line 11: expected the file type ASCII, BINARY, BINARY32 or FLOAT32, not \"TEXT\""},
        {"cut short", good.substr(0, good.find("01/02")), "t.cfg, line 9: expected the start time"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        KxComtradeReader reader;
        // A previous result stays when a read fails.
        ASSERT_TRUE(reader.readPair(good.data(), good.size(), asciiDat, std::strlen(asciiDat), "t"));
        // The reader throws a pointer, so the handler catches KxException* and releases the object
        // with Delete() once it has read the message.
        try {
            reader.readPair(c.cfg.data(), c.cfg.size(), asciiDat, std::strlen(asciiDat), "t");
            // Reached only when the read returns normally; without it, accepting a bad
            // configuration would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (KxException* e) {
            EXPECT_NE(std::strstr(e->getMessage().c_str(), c.message), nullptr) << e->getMessage().c_str();
            e->Delete();
        }
        // Three samples and the station ST come from the good read above. A failing read may
        // therefore not write into the stored result before it knows that parsing succeeds.
        EXPECT_EQ(reader.getSamples().size(), 3u);
        EXPECT_STREQ(reader.getConfig().station.c_str(), "ST");
    }
    KxComtradeReader reader;
    try {
        // A file that cannot be opened throws too, it does not return false, and the message
        // carries the path as given.
        reader.read("/nonexistent/x.cfg");
        ADD_FAILURE() << "no exception";
    } catch (KxException* e) {
        EXPECT_NE(std::strstr(e->getMessage().c_str(), "/nonexistent/x.cfg"), nullptr);
        e->Delete();
    }
    const char* cff = "garbage\n";
    // The inner handler checks the message, releases the exception and throws an int in its place.
    // EXPECT_THROW looks for that int, so the test fails when nothing is thrown and also when
    // something other than a KxException* is.
    EXPECT_THROW(
        {
            try {
                reader.readCombined(cff, std::strlen(cff), "t.cff");
            } catch (KxException* e) {
                EXPECT_NE(std::strstr(e->getMessage().c_str(), "t.cff, line 1: expected the section marker"), nullptr);
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(KxComtradeReader, CombinedFileWithBinaryData)
{
    const std::string cfg = binaryCfg();
    const std::string dat = binaryDat(3);
    // The data marker states its size, here 42 bytes, because binary data may hold any byte
    // sequence, even one that looks like a marker. The markers end in CRLF and the configuration's
    // lines in LF, and the reader must accept the mix.
    const std::string cff = "--- file type: CFG ---\r\n" + cfg + "--- file type: INF ---\r\n[Public Record_Information]\r\n" +
                            "--- file type: HDR ---\r\nheader text\r\n--- file type: DAT BINARY: " +
                            std::to_string(dat.size()) + " ---\r\n" + dat;
    KxComtradeReader reader;
    ASSERT_TRUE(reader.readCombined(cff.data(), cff.size(), "t.cff"));
    EXPECT_EQ(reader.getSamples().size(), 3u);
    EXPECT_EQ(reader.getSamples().analog[0][2], 12);
    // A section's text runs up to the next marker and keeps its own line end.
    EXPECT_STREQ(reader.getHeaderText().c_str(), "header text\r\n");
    EXPECT_NE(std::strstr(reader.getInfoText().c_str(), "Record_Information"), nullptr);
    expectWarnings(reader, {});

    // A declared size beyond the data, and bytes after the declared size.
    const std::string longer = replaced(cff, ": " + std::to_string(dat.size()) + " ", ": 100 ");
    // With fewer bytes than declared the reader takes the 42 that are there instead of failing.
    ASSERT_TRUE(reader.readCombined(longer.data(), longer.size(), "t.cff"));
    expectWarnings(reader, {"holds 42 bytes where its marker declares 100"});
    const std::string extra = cff + "tail";
    ASSERT_TRUE(reader.readCombined(extra.data(), extra.size(), "t.cff"));
    // One warning and not two: the list starts afresh with each read.
    expectWarnings(reader, {"4 bytes after the data section ignored"});
}

TEST(KxComtradeReader, ProgressReportsAndCancels)
{
    const std::string cfg = binaryCfg();
    const std::string dat = binaryDat(400000);  // 5.6 MB: more than one chunk
    KxComtradeReader reader;
    std::vector<int64_t> seen;
    // The callback gets the bytes done and the bytes in total, and returns true to go on. It holds
    // references to dat and seen, so both must be alive whenever the reader may call it.
    reader.setProgress([&](int64_t done, int64_t total) {
        EXPECT_EQ(total, int64_t(dat.size()));
        seen.push_back(done);
        return true;
    });
    ASSERT_TRUE(reader.readPair(cfg.data(), cfg.size(), dat.data(), dat.size(), "t"));
    // Three reports mean at least one between the first at 0 and the last at the full size. The
    // sort check below allows repeated values but no step back.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), int64_t(dat.size()));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The configuration still declares 3 samples; the number of records in the data decides.
    EXPECT_EQ(reader.getSamples().size(), 400000u);

    int calls = 0;
    // Gives true on the first call and false on the second, which stops the read on its way. A
    // cancelled read returns false and does not throw.
    reader.setProgress([&](int64_t, int64_t) { return ++calls < 2; });
    EXPECT_FALSE(reader.readPair(cfg.data(), cfg.size(), dat.data(), dat.size(), "t"));
    EXPECT_EQ(reader.getSamples().size(), 400000u);  // the previous result stays
}

} // namespace
