// Nothing of its own: the reader is the harness's, linked from harness_files. Kept for the tests
// that still list this file among their sources.
#include "tests/access/ShellLinkObject.h"
