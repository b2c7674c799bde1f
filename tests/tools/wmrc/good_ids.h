#pragma once
// Ids for the include tests.
#define IDC_GOOD 5
#define IDC_OTHER 6
