// The dialog template of the framework layer's tests (afx_test_dialogs.rc).
#pragma once

#define IDD_AFX_TEST 401

#define IDC_AFX_FIELD        1003
#define IDC_AFX_IDENTIFY     1004
#define IDC_AFX_NEXT         1005
#define IDC_AFX_SECOND_FIELD 1013
