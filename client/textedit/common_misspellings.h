#pragma once

#include <span>
#include <string_view>

// Words people often misspell, each with its one correct spelling: the
// corrections auto-correct may make without asking, beside the ones a single
// swap of two letters settles.
struct CommonMisspelling {
    const char* misspelt;  // lower case
    const char* correct;
};

// The table, sorted by misspelling.
std::span<const CommonMisspelling> CommonMisspellings();

// The correct spelling of a lower-case word; null when the table lacks it.
const char* FindCommonMisspelling(std::string_view lower_case_word);
