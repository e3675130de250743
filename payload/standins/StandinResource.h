// Dialog templates and control identifiers of the stand-in programs.
#pragma once

#define IDD_STANDIN 100

#define IDC_STANDIN_SUMMARY 1001
#define IDC_STANDIN_DETAILS 1002
#define IDC_STANDIN_NOTE    1003
