// Samples of layouts/ classes.
#include "layouts/KxBagLayout.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxFlowLayout.h"
#include "layouts/KxFormLayout.h"
#include "layouts/KxGridBagLayout.h"
#include "layouts/KxGridLayout.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

// The orientation is an enumerator cast to int, so that the value has the type of a plain number.
// The drag mode goes through its setter and getter instead of a member pointer. The closing
// notCopied() comes directly after that pair and should stay there.
const SampleRegistration flowSample("KxFlowLayout", [] {
    return sample<KxFlowLayout>()
        .apply(layoutFields<KxFlowLayout>)
        .field("orientation", &KxFlowLayout::orientation, int(KxFlowLayout::Column))
        .with([](KxFlowLayout& l) { l.setDragMode(1); },
              [](const KxFlowLayout& l, const std::string& how) { EXPECT_EQ(1, l.getDragMode()) << how; })
        .notCopied();
});

// setMargins takes its four numbers in the order west, north, east, south. All four differ, so any
// two sides exchanged, in the call or on the way, fail at least two of the checks.
const SampleRegistration borderSample("KxBorderLayout", [] {
    return sample<KxBorderLayout>()
        .apply(layoutFields<KxBorderLayout>)
        .with([](KxBorderLayout& l) { l.setMargins(3, 5, 7, 11); },
              [](const KxBorderLayout& l, const std::string& how) {
                  // Each getter is matched with its place in setMargins(3, 5, 7, 11): the first
                  // argument is west.
                  EXPECT_EQ(3, l.getWest()) << how;
                  EXPECT_EQ(5, l.getNorth()) << how;
                  EXPECT_EQ(7, l.getEast()) << how;
                  EXPECT_EQ(11, l.getSouth()) << how;
              });
});

// This layout and the next one are checked through the common layout fields alone.
const SampleRegistration formSample("KxFormLayout",
                                    [] { return sample<KxFormLayout>().apply(layoutFields<KxFormLayout>); });
const SampleRegistration bagSample("KxBagLayout",
                                   [] { return sample<KxBagLayout>().apply(layoutFields<KxBagLayout>); });

// The first argument is the number of divisions along x and the second along y. Unequal numbers, 6
// and 4, let the two checks tell the axes apart.
const SampleRegistration gridBagSample("KxGridBagLayout", [] {
    return sample<KxGridBagLayout>()
        .apply(layoutFields<KxGridBagLayout>)
        .with([](KxGridBagLayout& l) { l.setDivisions(6, 4); },
              [](const KxGridBagLayout& l, const std::string& how) {
                  EXPECT_EQ(6, l.getXDivisions()) << how;
                  EXPECT_EQ(4, l.getYDivisions()) << how;
              });
});

// Rows and columns differ, 3 against 2, so a transposed grid would be caught. As in the flow
// layout, notCopied() follows the drag mode pair.
const SampleRegistration gridSample("KxGridLayout", [] {
    return sample<KxGridLayout>()
        .apply(layoutFields<KxGridLayout>)
        .field("rows", &KxGridLayout::rows, 3)
        .field("cols", &KxGridLayout::cols, 2)
        .with([](KxGridLayout& l) { l.setDragMode(1); },
              [](const KxGridLayout& l, const std::string& how) { EXPECT_EQ(1, l.getDragMode()) << how; })
        .notCopied();
});

} // namespace
