/*
 * Answers questions about installed fonts with file paths, each catalog asking a fontconfig
 * configuration of its own. A factory builds and fills that configuration and hands out a catalog
 * only if this worked, so the queries use config_ without testing it. Listing and the exact family
 * search walk the font set that matches a pattern, while matching lets fontconfig substitute and
 * pick one font. Patterns, object sets and font sets are plain C objects, and each query frees its
 * own before returning.
 */
#include "platform/pdf/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace platform {

namespace {

// Compares the last four characters in lower case, so "A.TTF" passes and a collection such as
// "a.ttc" does not. The cast to unsigned char in the lambda matters because tolower is undefined
// for negative values.
bool HasFontExtension(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf";
}

// The string fontconfig returns belongs to the pattern, so it is copied into the result, which may
// then outlive the pattern. Empty when the pattern names no file.
std::string FileOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return std::string();
    }
    return reinterpret_cast<const char*>(file);
}

// Index 0 is the only face a publish loads, so collections' later faces are
// left out of every answer.
bool IsFirstFace(FcPattern* pattern) {
    // A pattern without an index counts as the first face.
    int index = 0;
    return FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch || index == 0;
}

// Makes a folder name fit for the XML text built in OpenFolder: "A&B" becomes "A&amp;B". Each
// input character is looked at once, so the ampersands of the entities written here are not
// escaped again.
std::string EscapeXml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

// Owns the fontconfig handle. Since the destructor accepts null, a factory can return early at any
// step and whatever was created by then is released.
struct FontCatalog::Config {
    FcConfig* config = nullptr;
    ~Config() {
        if (config != nullptr) {
            FcConfigDestroy(config);
        }
    }
};

FontCatalog::FontCatalog(std::unique_ptr<Config> config) : config_(std::move(config)) {}

// Defaulted here and not in the header, because unique_ptr can delete a Config only where the type
// is complete.
FontCatalog::~FontCatalog() = default;

std::unique_ptr<FontCatalog> FontCatalog::OpenSystem() {
    auto config = std::make_unique<Config>();
    // Loads a new configuration and leaves the process-wide one alone, so the catalog may add a
    // folder to it and destroy it.
    config->config = FcInitLoadConfigAndFonts();
    if (config->config == nullptr) {
        return nullptr;
    }
    // Missing on a machine without fonts-wine; the rest still counts.
    FcConfigAppFontAddDir(config->config, reinterpret_cast<const FcChar8*>(WineFontFolder()));
    return std::unique_ptr<FontCatalog>(new FontCatalog(std::move(config)));
}

std::unique_ptr<FontCatalog> FontCatalog::OpenFolder(const std::string& folder) {
    auto config = std::make_unique<Config>();
    // A configuration of its own: the folder's fonts and the user's font
    // cache, without the system's folders and rules.
    config->config = FcConfigCreate();
    if (config->config == nullptr) {
        return nullptr;
    }
    std::string xml =
        "<?xml version=\"1.0\"?><fontconfig>"
        "<cachedir prefix=\"xdg\">fontconfig</cachedir>";
    // An empty name adds no dir element, which leaves the catalog valid but without fonts.
    if (!folder.empty()) {
        xml += "<dir>" + EscapeXml(folder) + "</dir>";
    }
    xml += "</fontconfig>";
    // The XML must be parsed first, since building the fonts scans the folders the configuration
    // names by then.
    if (!FcConfigParseAndLoadFromMemory(config->config,
                                        reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) ||
        !FcConfigBuildFonts(config->config)) {
        return nullptr;
    }
    return std::unique_ptr<FontCatalog>(new FontCatalog(std::move(config)));
}

// An empty pattern matches every font. As the index is among the requested properties, a file with
// several faces can come back several times; seen lets its path through once and keeps
// fontconfig's order.
std::vector<std::string> FontCatalog::ListFontFiles() const {
    std::vector<std::string> files;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = nullptr;
    if (pattern != nullptr && objects != nullptr) {
        set = FcFontList(config_->config, pattern, objects);
    }
    if (set != nullptr) {
        std::set<std::string> seen;
        for (int i = 0; i < set->nfont; ++i) {
            std::string file = FileOf(set->fonts[i]);
            if (HasFontExtension(file) && seen.insert(file).second) {
                files.push_back(file);
            }
        }
        FcFontSetDestroy(set);
    }
    if (objects != nullptr) {
        FcObjectSetDestroy(objects);
    }
    if (pattern != nullptr) {
        FcPatternDestroy(pattern);
    }
    return files;
}

std::string FontCatalog::MatchFontFile(const std::string& family, bool bold, bool italic) const {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return std::string();
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // This is a wish for outline fonts that weighs in the matching, not a filter.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    std::string file;
    // The order is fixed by fontconfig: the configuration's rules first, then defaults for what is
    // still unset, then the match. The match is a new pattern, freed apart from the request.
    if (FcConfigSubstitute(config_->config, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config_->config, pattern, &result);
        if (match != nullptr) {
            if (IsFirstFace(match)) {
                file = FileOf(match);
            }
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return file;
}

std::string FontCatalog::FindFamilyFile(const std::string& family) const {
    if (family.empty()) {
        return std::string();
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = nullptr;
    // If either allocation failed, set stays null and the answer is empty.
    if (pattern != nullptr && objects != nullptr) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        set = FcFontList(config_->config, pattern, objects);
    }
    // The upright regular face; among several files the first by path, so
    // that the answer does not depend on the order of the folders.
    std::string best;
    int best_distance = 0;
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            // These values stand when the font does not state its weight or slant, so such a font
            // counts as regular and upright.
            int weight = FC_WEIGHT_REGULAR;
            int slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            std::string file = FileOf(font);
            // Book to medium weights pass for regular (DejaVu Sans is Book).
            if (slant != FC_SLANT_ROMAN || weight < FC_WEIGHT_BOOK || weight > FC_WEIGHT_MEDIUM ||
                !IsFirstFace(font) || !HasFontExtension(file)) {
                continue;
            }
            // Regular is 80 on fontconfig's scale, Book 75 and Medium 100, so Book at distance 5
            // wins over Medium at 20. At equal distance "/a/x.ttf" wins over "/b/x.ttf". An empty
            // best can only mean no candidate yet, because a file that passed the extension test
            // has a name.
            int distance = std::abs(weight - FC_WEIGHT_REGULAR);
            if (best.empty() || distance < best_distance ||
                (distance == best_distance && file < best)) {
                best = file;
                best_distance = distance;
            }
        }
        FcFontSetDestroy(set);
    }
    if (objects != nullptr) {
        FcObjectSetDestroy(objects);
    }
    if (pattern != nullptr) {
        FcPatternDestroy(pattern);
    }
    return best;
}

}  // namespace platform
