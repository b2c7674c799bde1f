/*
 * Checks that println ends each text with CR LF, so an empty text still adds a line, and that
 * closing with OnOK only hides the window, which goes on collecting text.
 */
#include "framework/KxTextWindow.h"

#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(KxTextWindowTest, LinesAccumulateEachWithOneLineEnd)
{
    KxTextWindow window;
    ASSERT_NE(window.widget(), nullptr) << "the DEBUG dialog exists";
    CString caption;
    window.GetWindowText(caption);
    EXPECT_STREQ(caption, "Debug");
    window.println("first");
    window.println("");
    window.println("third line");
    EXPECT_STREQ(window.getText(), "first\r\n\r\nthird line\r\n");

    window.OnOK();
    EXPECT_FALSE(window.IsWindowVisible());
    window.println("after closing");
    EXPECT_STREQ(window.getText(), "first\r\n\r\nthird line\r\nafter closing\r\n");
}

} // namespace
