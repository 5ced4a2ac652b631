#pragma once

#include <string>

#include "foundation/text/brix_string.h"

// The version texts of the running program, fixed when it was built:
// "ProductVersion", "FileVersion" and "ProductName".
class CVersionInfo {
public:
    CVersionInfo() = default;
    virtual ~CVersionInfo() = default;

    // The named text; empty for a name the program does not carry.
    CBrixString QueryString(const CBrixString& name) const;
    CBrixString GetProductVersion() const { return QueryString("ProductVersion"); }
};

// "<program name> <product version>", the line each program's --version
// prints.
std::string GetProgramVersionLine(const char* program_name);
