#pragma once

#include "foundation/text/brix_string.h"

// The login name of the user the process runs as; empty when unknown.
CBrixString GetLoggedOnUserName();
