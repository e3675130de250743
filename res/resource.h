// Resource and control identifiers. The numbers are fixed by the dialog templates; several
// numbers name different controls on different pages.
#pragma once

#define IDR_MAINFRAME 128  // program icon group
#define IDB_WELCOME   135  // picture of the welcome page

#define IDD_WELCOME        102
#define IDD_DRIVER         129
#define IDD_ACCESS         130
#define IDD_DEVELOPER_DONE 131
#define IDD_SERVICE_DONE   132

// Welcome page
#define IDC_WELCOME_EXIT   1001
#define IDC_WELCOME_NEXT   1002
#define IDC_WELCOME_INFO   1003
#define IDC_WELCOME_FOLDER 1013
#define IDC_WELCOME_BROWSE 1014

// Driver page
#define IDC_DRIVER_NEXT  1002
#define IDC_DRIVER_EXIT  1003
#define IDC_DRIVER_PATH  1013
#define IDC_DRIVER_LABEL 1016

// Access page
#define IDC_ACCESS_CODE     1003
#define IDC_ACCESS_IDENTIFY 1004
#define IDC_ACCESS_NEXT     1005
#define IDC_ACCESS_EXIT     1006

// Developer completion page
#define IDC_DEVDONE_EXIT    1003
#define IDC_DEVDONE_MESSAGE 1010

// Service-centre completion page
#define IDC_SVCDONE_MESSAGE 1003
#define IDC_SVCDONE_EXIT    1011

#ifndef ID_HELP
#define ID_HELP 0xE146
#endif
