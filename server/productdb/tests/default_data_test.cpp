#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "server/productdb/default_data.h"

namespace {

std::vector<std::string> TemplateLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The run records ("#font,line,first,last") of a formatting string.
struct TemplateRun {
    int font, line, first, last;
};

std::vector<TemplateRun> TemplateRuns(const std::string& formatting) {
    std::vector<TemplateRun> runs;
    for (size_t at = formatting.find('#'); at != std::string::npos;
         at = formatting.find('#', at + 1)) {
        const char next = at + 1 < formatting.size() ? formatting[at + 1] : '\0';
        TemplateRun run{};
        if (next != '#' && next != 'B' && next != 'L' && (at == 0 || formatting[at - 1] != '#') &&
            std::sscanf(formatting.c_str() + at + 1, "%d,%d,%d,%d", &run.font, &run.line,
                        &run.first, &run.last) == 4) {
            runs.push_back(run);
        }
    }
    return runs;
}

}  // namespace

// The editor refuses a run that ends past its line, so a heading run one
// character too long left its line in body font, and Edit Template stored it
// so after an OK that changed nothing.
TEST(DefaultDataTest, EveryTemplateRunThatStartsInItsLineEndsInIt) {
    int32_t count = 0;
    const KorvaneDocumentTemplate* templates = GetDefaultDocumentTemplates(&count);
    ASSERT_EQ(count, 3);
    for (int32_t t = 0; t < count; ++t) {
        const std::vector<std::string> lines = TemplateLines(templates[t].text);
        const std::vector<TemplateRun> runs = TemplateRuns(templates[t].formatting);
        ASSERT_GT(runs.size(), 10u) << templates[t].title;
        for (const TemplateRun& run : runs) {
            // Runs on lines past the text name nothing and are left alone.
            const int length = run.line < static_cast<int>(lines.size())
                                   ? static_cast<int>(lines[run.line].size())
                                   : 0;
            if (run.first < length) {
                EXPECT_LT(run.last, length)
                    << templates[t].title << ": line " << run.line << " \"" << lines[run.line]
                    << "\" run " << run.first << ".." << run.last;
            }
        }
    }
}
