#pragma once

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
