// The floor program's one dialog template.
#pragma once

#define IDD_FLOOR_DIALOG 100
