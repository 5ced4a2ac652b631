#pragma once

#include <cstdint>

// The texts of the Manage Items panel's item commands: deleting and linking
// items.

constexpr int32_t kStringDeleteItemQuestion = 26584;
constexpr int32_t kStringDeleteItemFailed = 26585;
constexpr int32_t kStringDeleteItemNoRights = 26586;
constexpr int32_t kStringDeleteItemsQuestion = 26587;
constexpr int32_t kStringLinkItemsQuestion = 26592;
constexpr int32_t kStringLinkItemsFailed = 26593;
constexpr int32_t kStringItemsLinked = 26594;
