// Sample of the simple graph frame: it persists the container's state only.
#include "graphs/KxSimpleGraphFrame.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

const SampleRegistration simpleGraphFrameSample("KxSimpleGraphFrame", [] {
    return sample<KxSimpleGraphFrame>()
        .apply(componentFields<KxSimpleGraphFrame>)
        .apply(containerChildren<KxSimpleGraphFrame>);
});

} // namespace
