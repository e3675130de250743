// The dialog templates of the hand-off test (handoff_pages.rc).
#pragma once

#define IDD_TEST_CURRENT   201
#define IDD_TEST_SUCCESSOR 202
// No template of this program has this number.
#define IDD_TEST_MISSING   299

#define IDC_TEST_FIELD 1013
#define IDC_TEST_NEXT  1002
