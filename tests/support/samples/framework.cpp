// Samples of framework/ classes.
#include "framework/KxCanvas.h"
#include "framework/KxDocument.h"
#include "framework/KxFrame.h"
#include "framework/KxPanel.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

const SampleRegistration componentSample("KxComponent",
                                         [] { return sample<KxComponent>().apply(componentFields<KxComponent>); });

// Two groups give 13 steps, and the child and layout come last, after the container's own
// component fields are set.
const SampleRegistration containerSample("KxContainer", [] {
    return sample<KxContainer>().apply(componentFields<KxContainer>).apply(containerChildren<KxContainer>);
});

const SampleRegistration frameSample("KxFrame", [] {
    return sample<KxFrame>().apply(componentFields<KxFrame>).apply(containerChildren<KxFrame>);
});

const SampleRegistration panelSample("KxPanel", [] {
    return sample<KxPanel>()
        .apply(componentFields<KxPanel>)
        .apply(containerChildren<KxPanel>)
        .with(
            [](KxPanel& p) {
                p.setBorder(true);
                // The value is looked up again under the same key, so a property that loses either
                // its key or its text fails.
                p.setProperty("Unit", "kV");
            },
            [](const KxPanel& p, const std::string& how) {
                EXPECT_TRUE(p.isBorder()) << how;
                EXPECT_EQ(KxString("kV"), p.getProperty("Unit")) << how;
            });
});

// A layout takes the two gap steps alone. Its gaps, 7 and 9, differ from the 11 and 13 that
// containerChildren gives its layout.
const SampleRegistration layoutSample("KxLayout",
                                      [] { return sample<KxLayout>().apply(layoutFields<KxLayout>); });

// notCopied marks the step added just before it, so it must stay directly behind options.
// make(true) then leaves options at its default and a check with asCloned skips it, while the
// archive check still expects KxBitSet(0x3).
const SampleRegistration canvasSample("KxCanvas", [] {
    return sample<KxCanvas>()
        .apply(componentFields<KxCanvas>)
        .apply(containerChildren<KxCanvas>)
        // The canvas has no copy of its own: a clone keeps the container's state only.
        .field("options", &KxCanvas::options, KxBitSet(0x3))
        .notCopied();
});

const SampleRegistration documentSample("KxDocument", [] {
    return sample<KxDocument>().with(
        [](KxDocument& d) {
            auto* canvas = new KxCanvas;
            canvas->name = "sheet 2";
            d.add(canvas);
        },
        [](const KxDocument& d, const std::string& how) {
            // One canvas was added and exactly one is expected, so a new KxDocument has to start
            // with none.
            ASSERT_EQ(1, d.getCanvasCount()) << how;
        });
});

} // namespace
