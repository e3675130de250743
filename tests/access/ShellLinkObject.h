// The shell's reading of a shortcut, for the tests that include it from here: the one reader is
// the harness's (tests/support/ShellLink.h, in harness_files). New code includes that header.
#pragma once

#include "tests/support/ShellLink.h"

using harness::CShellLinkView;
using harness::LoadShellLink;
using harness::SaveShellLink;
