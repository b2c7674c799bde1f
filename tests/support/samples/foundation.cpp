// Samples of foundation/ and graphics/ classes.
#include "foundation/KxObject.h"
#include "graphics/KxImage.h"
#include "tests/support/PersistentSamples.h"

using namespace wavemill_test;

namespace {

// KxObject has no fields of its own.
const SampleRegistration objectSample("KxObject", [] { return sample<KxObject>(); });

// Built through create and the setters, with no member written directly. The check therefore also
// asks for what create brings about: the resource source kind and an image that is not empty.
const SampleRegistration imageSample("KxImage", [] {
    return sample<KxImage>().with(
            [](KxImage& image) {
                image.create("GRAPH_MARKERS");
                image.setImageCount(4);
                image.setCellWidth(16);
                // As a COLORREF this is red 0xEE, green 0xFF and blue 0xC0; the three bytes
                // differ, so exchanged channels change the value.
                image.setBackground(0x00C0FFEE);
            },
            [](const KxImage& image, const std::string& how) {
                EXPECT_EQ(CString("GRAPH_MARKERS"), image.getSource()) << how;
                EXPECT_EQ(int(KxImage::kResource), image.getSourceKind()) << how;
                EXPECT_FALSE(image.isEmpty()) << how;
                EXPECT_EQ(16, image.getCellWidth()) << how;
                EXPECT_EQ(4, image.getImageCount()) << how;
                EXPECT_EQ(COLORREF(0x00C0FFEE), image.getBackground()) << how;
            });
});

} // namespace
