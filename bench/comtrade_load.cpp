// Load time of a generated record of 32 analog and 16 status channels and
// 1 000 000 samples (74 MB as BINARY): the reader filling a KxRecord against
// one plain sequential read of the same file in the same run (goal: within 2x),
// beside the cost of merely allocating and writing a record of that shape;
// and the same record as ASCII against a plain std::from_chars loop over the
// same numbers (goal: at least 0.75x its speed). Bytes per second are the file
// sizes over the time.
#include "foundation/KxException.h"
#include "records/KxComtradeReader.h"
#include "records/KxRecord.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kAnalogs = 32;
constexpr int kDigitals = 16;
constexpr int kSamples = 1000000;
// 4 << 20 is 4,194,304 bytes, the block size of both plain reading loops.
constexpr size_t kChunk = size_t(4) << 20;

// Builds the configuration for either format; only the type line near the end differs. The second
// line comes out as "48,32A,16D".
std::string configText(const char* type)
{
    std::string cfg = "BENCH,GENERATOR,1999\r\n" + std::to_string(kAnalogs + kDigitals) + "," +
                      std::to_string(kAnalogs) + "A," + std::to_string(kDigitals) + "D\r\n";
    // The factor 0.01 with offset 0 scales the stored integers: 30000 stands for 300 kV.
    for (int i = 1; i <= kAnalogs; ++i)
        cfg += std::to_string(i) + ",CH" + std::to_string(i) + ",A,,kV,0.01,0,0,-32767,32767,1000,1,P\r\n";
    for (int j = 1; j <= kDigitals; ++j)
        cfg += std::to_string(j) + ",ST" + std::to_string(j) + ",,,0\r\n";
    // The rate of 10000 samples per second has to agree with the 100 microsecond step of the time
    // stamps written to the data files.
    cfg += "50\r\n1\r\n10000," + std::to_string(kSamples) + "\r\n01/01/2024,00:00:00.000000\r\n" +
           "01/01/2024,00:00:00.100000\r\n" + type + "\r\n1\r\n";
    return cfg;
}

// The amplitude of 30000 stays inside the int16_t range and the limits of -32767 and 32767 in the
// configuration. 200 rows advance the angle by about 6.283, one full turn, which is 50 Hz at 10
// kHz; channels are 0.7 rad apart.
int16_t sampleValue(int row, int channel)
{
    return static_cast<int16_t>(std::lround(30000.0 * std::sin(row * 0.0314159 + channel * 0.7)));
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the CR LF line ends and the packed samples exactly as built.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The two records, written once per run into the temporary folder.
struct Files
{
    // Both bases are paths without extension; ".cfg" and ".dat" are appended where they are used.
    std::string binaryBase;
    std::string asciiBase;
    int64_t binaryBytes = 0;
    int64_t asciiBytes = 0;

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "wavemill-bench-comtrade";

    // Runs at program exit, as the only instance is a static. The error_code form keeps a failed
    // removal from throwing out of the destructor.
    ~Files()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    Files()
    {
        std::filesystem::create_directories(dir);
        binaryBase = (dir / "binary").string();
        asciiBase = (dir / "ascii").string();
        writeFile(binaryBase + ".cfg", configText("BINARY"));
        writeFile(asciiBase + ".cfg", configText("ASCII"));
        std::string binary;
        // A row takes 8 bytes for number and stamp, 2 x 32 for the analog values and 2 for the
        // status word: 74 bytes, or 74,000,000 in all.
        binary.reserve(size_t(kSamples) * (8 + 2 * kAnalogs + 2));
        std::string ascii;
        // 240 bytes per row is an estimate, not a limit; the string grows if the rows turn out
        // longer.
        ascii.reserve(size_t(kSamples) * 240);
        char buffer[32];
        for (int row = 0; row < kSamples; ++row) {
            const uint32_t number = uint32_t(row + 1);
            // Row numbers start at 1 but stamps at 0. The last stamp is 99,999,900, well inside 32
            // bits.
            const uint32_t stamp = uint32_t(row) * 100;
            binary.append(reinterpret_cast<const char*>(&number), 4);
            binary.append(reinterpret_cast<const char*>(&stamp), 4);
            ascii += std::to_string(number);
            ascii += ',';
            ascii += std::to_string(stamp);
            for (int channel = 0; channel < kAnalogs; ++channel) {
                // The value is computed once and goes into both files, so the two formats hold the
                // same numbers.
                const int16_t value = sampleValue(row, channel);
                binary.append(reinterpret_cast<const char*>(&value), 2);
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
                ascii += ',';
                ascii.append(buffer, end);
            }
            // The status word counts up by one every 1000 rows. Row 5000 gives 5, so bits 0 and 2
            // are set and the ASCII row ends in ",1,0,1" followed by thirteen ",0".
            const uint16_t status = uint16_t((row / 1000) & 0xFFFF);
            binary.append(reinterpret_cast<const char*>(&status), 2);
            for (int j = 0; j < kDigitals; ++j)
                ascii += (status >> j) & 1 ? ",1" : ",0";
            ascii += "\r\n";
        }
        writeFile(binaryBase + ".dat", binary);
        writeFile(asciiBase + ".dat", ascii);
        // Only the data files count towards the throughput, not the small configurations.
        binaryBytes = int64_t(binary.size());
        asciiBytes = int64_t(ascii.size());
    }
};

// The first call generates the files and later calls reuse them. Callers must make that first call
// outside their timed loop, or the generation is measured too.
const Files& files()
{
    static const Files generated;
    return generated;
}

void loadRecord(benchmark::State& state, const std::string& base, int64_t bytes)
{
    for (auto _ : state) {
        // Record and reader are new in each iteration, so allocating and releasing the columns is
        // part of the load time.
        KxRecord record;
        KxComtradeReader reader;
        try {
            reader.read((base + ".cfg").c_str(), record);
        } catch (KxException* e) {
            state.SkipWithError(e->getMessage().c_str());
            // The exception arrives as a pointer and is released here, after its message has been
            // used.
            e->Delete();
            return;
        }
        // A load that stopped early would look fast, so the run counts only with all 1,000,000
        // samples and 48 traces.
        if (record.getSampleCount() != kSamples || record.getTraceCount() != kAnalogs + kDigitals) {
            state.SkipWithError("record not read whole");
            return;
        }
        benchmark::DoNotOptimize(record.getXData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_BinaryRecordLoad(benchmark::State& state)
{
    loadRecord(state, files().binaryBase, files().binaryBytes);
}

// The file read once from start to end in large chunks, touching every byte.
void BM_BinaryPlainRead(benchmark::State& state)
{
    const std::string path = files().binaryBase + ".dat";
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        uint64_t sum = 0;
        size_t got = 0;
        // The sum takes one byte in every 64, 65,536 additions for a full chunk, so fread
        // dominates the time. It must reach DoNotOptimize, or the compiler could drop the loop.
        while ((got = std::fread(buffer.get(), 1, kChunk, file)) > 0)
            for (size_t i = 0; i < got; i += 64)
                sum += uint8_t(buffer[i]);
        std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * files().binaryBytes);
}

// What any reader pays before reading a byte: a record of the same shape
// (49 columns of 1 000 000 doubles, 392 MB) allocated and written once.
void BM_RecordOfSameShape(benchmark::State& state)
{
    for (auto _ : state) {
        KxRecord record;
        record.create(kAnalogs + kDigitals, 0, 1024);
        benchmark::DoNotOptimize(record.getDomain().extend(kSamples));
        for (int i = 0; i < record.getTraceCount(); ++i)
            benchmark::DoNotOptimize(record.getTrace(i)->extend(kSamples));
    }
    // No file is read in the loop; using the binary file's size makes the rate directly comparable
    // with the binary load.
    state.SetBytesProcessed(state.iterations() * files().binaryBytes);
}

// Takes the same path as the binary load; only the type line in the configuration tells the reader
// which format to expect.
void BM_AsciiRecordLoad(benchmark::State& state)
{
    loadRecord(state, files().asciiBase, files().asciiBytes);
}

// Reads the same file in chunks and converts every field with std::from_chars
// into one column per field, nothing else.
void BM_AsciiFromCharsLoop(benchmark::State& state)
{
    const std::string path = files().asciiBase + ".dat";
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    // 50 fields per row: number, stamp, 32 analog and 16 status values.
    constexpr int fields = 2 + kAnalogs + kDigitals;
    for (auto _ : state) {
        std::vector<std::vector<double>> columns(fields);
        // Reserving the full length up front spares push_back any reallocation during the
        // conversion.
        for (auto& column : columns)
            column.reserve(kSamples);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // Holds the incomplete last line of one chunk until the next chunk supplies the rest.
        std::string carry;
        int field = 0;
        size_t got = 0;
        while ((got = std::fread(buffer.get(), 1, kChunk, file)) > 0) {
            carry.append(buffer.get(), got);
            const char* p = carry.data();
            const char* end = p + carry.size();
            // Conversion stops at the last line end, because a number cut off by the chunk border
            // would be read as a shorter one.
            const char* lastLine = static_cast<const char*>(memrchr(p, '\n', carry.size()));
            if (!lastLine)
                continue;
            while (p < lastLine) {
                double value = 0;
                // The parser stops at the first character that is not part of the number, so
                // result.ptr stands on a comma or on the line end.
                const auto result = std::from_chars(p, lastLine, value);
                columns[size_t(field)].push_back(value);
                p = result.ptr;
                if (*p == ',') {
                    ++field;
                    ++p;
                } else {
                    // A line end returns to column 0. The skip may pass lastLine itself, which
                    // leaves p one beyond it and ends the outer loop.
                    field = 0;
                    while (p <= lastLine && (*p == '\r' || *p == '\n'))
                        ++p;
                }
            }
            // Drops everything up to and including the last line end: from "7,600,1\r\n8,70" only
            // "8,70" stays. Pointers into carry are stale after this and are taken anew for the
            // next chunk.
            carry.erase(0, size_t(lastLine + 1 - carry.data()));
            (void)end;
        }
        std::fclose(file);
        // Column 0 receives one number per row, so its length is the number of rows seen.
        if (columns[0].size() != size_t(kSamples)) {
            state.SkipWithError("loop did not see every row");
            return;
        }
        benchmark::DoNotOptimize(columns.data());
    }
    state.SetBytesProcessed(state.iterations() * files().asciiBytes);
}

// The fixed counts replace the library's own search for an iteration count: five passes for the
// binary cases and the bare record, three for the ASCII ones.
BENCHMARK(BM_BinaryRecordLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BinaryPlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecordOfSameShape)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AsciiRecordLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AsciiFromCharsLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
