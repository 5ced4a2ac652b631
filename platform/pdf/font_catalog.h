#pragma once

#include <memory>
#include <string>
#include <vector>

// The font files a program may publish with, found through fontconfig. The
// system catalog is every font fontconfig knows plus the Windows-compatible
// fonts of the Wine font folder, which fontconfig is not told about; a folder
// catalog knows only the fonts of one folder (tests use it to stand in for
// the machine's fonts). Nothing here throws.

namespace platform {

class FontCatalog {
public:
    // Null when fontconfig cannot start.
    static std::unique_ptr<FontCatalog> OpenSystem();
    // Null when fontconfig cannot start; a missing or empty folder gives a
    // catalog without fonts.
    static std::unique_ptr<FontCatalog> OpenFolder(const std::string& folder);
    ~FontCatalog();

    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The path of every ".ttf" and ".otf" file (extension compared without
    // case), each once, in fontconfig's order.
    std::vector<std::string> ListFontFiles() const;

    // The file fontconfig chooses for a family at a weight and slant, with
    // its substitutions (Arial gives Liberation Sans where that is
    // installed); empty when the catalog has no font at all.
    std::string MatchFontFile(const std::string& family, bool bold, bool italic) const;

    // The regular upright face of exactly this family (no substitution),
    // empty when the catalog does not hold it.
    std::string FindFamilyFile(const std::string& family) const;

    static const char* WineFontFolder() { return "/usr/share/wine/fonts"; }

private:
    struct Config;
    explicit FontCatalog(std::unique_ptr<Config> config);

    std::unique_ptr<Config> config_;
};

}  // namespace platform
