/*
 * Creates a randomly named folder under the system's temp directory, fills subfolders of it with
 * font copies on request, and removes it once a test has passed.
 */
#include "pdf_test_folder.h"

#include <random>

namespace fs = std::filesystem;

void PdfTestFolder::SetUp() {
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("korvane_pdf_" + std::to_string(random()));
    fs::create_directories(folder_);
    ASSERT_TRUE(fs::exists(kSans)) << "fonts-liberation is missing: run scripts/test.sh";
}

void PdfTestFolder::TearDown() {
    if (HasFailure()) {
        std::printf("PDFs of the failed test are kept in %s\n", folder_.c_str());
        return;
    }
    // The error_code overload reports a failed removal instead of throwing, so leftovers cannot
    // fail a passed test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string PdfTestFolder::FontFolder(const std::string& name,
                                      const std::vector<std::string>& files) {
    const fs::path folder = folder_ / name;
    fs::create_directories(folder);
    for (const std::string& entry : files) {
        // Without '=' this is npos and substr takes the whole entry; "a/b.ttf=c.ttf" copies
        // a/b.ttf as c.ttf.
        const size_t equals = entry.find('=');
        const fs::path source = entry.substr(0, equals);
        const std::string target =
            equals == std::string::npos ? source.filename().string() : entry.substr(equals + 1);
        fs::copy_file(source, folder / target, fs::copy_options::overwrite_existing);
    }
    return folder.string();
}
