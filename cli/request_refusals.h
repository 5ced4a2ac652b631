#pragma once

#include <cstdint>

// What the server means when it refuses a request of this program. One
// status means different things in different requests (2 is a duplicate
// summary for an item added, a missing right for a release added), so the
// words belong to the request and the status together.

// The status of a request answered only yes or no, when it answered no.
constexpr int32_t kAnsweredNo = -1;

// The words for the request's status (kAnsweredNo for a no); null when the
// server gives that status no meaning of its own.
const char* RequestRefusalWords(int32_t request, int32_t status);
