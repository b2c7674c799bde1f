// Samples of records/ classes.
#include "records/KxEquation.h"
#include "tests/support/PersistentSamples.h"

using namespace wavemill_test;

namespace {

const SampleRegistration equationSample("KxEquation", [] {
    // Only the version word travels: a reader keeps its own name.
    return sample<KxEquation>();
});

} // namespace
