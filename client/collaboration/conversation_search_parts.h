#pragma once

// The filter header across the top of the Collaborate panel and the lists
// of its "Search Results" and "Templates" tabs, as the panel and its data
// control use them.

#include "client/collaboration/conversation_search_results.h"
#include "client/collaboration/conversation_templates.h"
#include "client/collaboration/manage_conversations_filter_control.h"
