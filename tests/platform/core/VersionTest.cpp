/*
 * Checks that the version string holds exactly two dots, as in 1.2.3.
 */
#include "platform/core/WavemillVersion.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

TEST(Version, IsDottedTriple)
{
    std::string version = wavemillVersion();
    EXPECT_EQ(2, std::count(version.begin(), version.end(), '.'));
}
