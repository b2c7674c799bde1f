/*
 * Keeps the registered samples in one map keyed by class name, which registration fills and the
 * lookups read.
 */
#include "tests/support/PersistentSamples.h"

#include <map>
#include <string>

namespace wavemill_test {
namespace {

std::multimap<std::string, std::unique_ptr<PersistentSample>>& samples()
{
    // Built on first use, because registrations run during static initialisation, in no fixed
    // order across source files.
    static std::multimap<std::string, std::unique_ptr<PersistentSample>> all;
    return all;
}

} // namespace

void SampleRegistration::add(const char* className, std::unique_ptr<PersistentSample> sample)
{
    samples().emplace(className, std::move(sample));
}

const PersistentSample* findSample(const char* className)
{
    auto found = samples().find(className);
    return found == samples().end() ? nullptr : found->second.get();
}

int sampleCount(const char* className)
{
    return int(samples().count(className));
}

} // namespace wavemill_test
