/*
 * Flattens a text in two passes: string methods trim it and strip breaks, then a loop squeezes the
 * blanks.
 */
#include "client/items/single_line_text.h"

#include <string>

CBrixString MakeSingleLineText(const CBrixString& text) {
    CBrixString copy(text);
    copy.TrimLeft();
    copy.TrimRight();
    // Must precede the loop: removing a break can bring two blanks together.
    copy.RemoveLineBreaksAndTabs();
    const std::string line(copy.IsEmpty() ? "" : copy.GetAnsi());
    std::string single;
    single.reserve(line.size());
    for (char c : line) {
        if (c == ' ' && !single.empty() && single.back() == ' ') continue;
        single.push_back(c);
    }
    return CBrixString(single.c_str());
}
