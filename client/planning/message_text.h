#pragma once

// The message texts moved to the shell, which the item views share.
#include "client/shell/message_text.h"
