/*
 * Answers version queries from one text compiled into the program.
 */
#include "foundation/files/version_info.h"

#ifndef KORVANE_PRODUCT_VERSION
#define KORVANE_PRODUCT_VERSION ""
#endif

CBrixString CVersionInfo::QueryString(const CBrixString& name) const {
    // Both names give the same text, since a single macro holds the version.
    if (name == "ProductVersion" || name == "FileVersion") {
        return CBrixString(KORVANE_PRODUCT_VERSION);
    }
    if (name == "ProductName") {
        return CBrixString("Korvane");
    }
    return CBrixString();
}

std::string GetProgramVersionLine(const char* program_name) {
    return std::string(program_name) + " " + KORVANE_PRODUCT_VERSION;
}
