// What the two completion pages (CDeveloperDonePage, CServiceDonePage) share: once the page is
// up, its fixed message goes into its read-only message field. Each page keeps its own template,
// message field, message and "Exit".
//
//   BOOL CMyDonePage::OnInitDialog()
//   {
//       return InitCompletionPage(*this, m_strMessage, kMessage);
//   }
#pragma once

#include "afx/afx.h"

// The body of a completion page's OnInitDialog. Runs the framework's CDialog::OnInitDialog (its
// first data exchange puts the empty strMessage into the field; its result is not used), sets
// strMessage, the member that the page's DoDataExchange ties to its message field, to
// pszMessage and transfers it to the field. Returns TRUE.
BOOL InitCompletionPage(CDialog& page, CString& strMessage, const char* pszMessage);
