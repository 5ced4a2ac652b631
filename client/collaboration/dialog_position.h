#pragma once

// The dialog placement helpers moved to the shell, where every client folder
// reaches them.
#include "client/shell/dialog_position.h"
