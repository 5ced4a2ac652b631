#pragma once

#include "foundation/text/brix_string.h"

// Where the program lives and where the product keeps its files. Every
// folder text ends with a separator ('/'); none of these creates a folder.

// The folder of the running executable; empty when it cannot be read.
CBrixString GetProgramFolder();

// The installation folder: the folder above the executable's "bin" folder,
// or the executable's own folder when it does not sit in one (a build tree).
CBrixString GetInstallationFolder();

// The folder of the files installed with a desktop program (its bitmaps,
// word list and help pages): "<prefix>/share/korvane/<program>/" when the
// executable runs from "<prefix>/bin/", else the executable's own folder
// (a build tree, which keeps them beside the program).
CBrixString GetProgramDataFolder(const char* program);
// The same for an executable in program_folder.
CBrixString GetProgramDataFolderFor(const CBrixString& program_folder, const char* program);
inline constexpr char kClientDataName[] = "client";
inline constexpr char kAdministratorDataName[] = "administrator";

// True when folder is the program folder or lies inside it (compared in
// lower case, both separators alike); false for an empty text.
bool IsInProgramFolder(const CBrixString& folder);

// True when folder is the installation folder or lies inside it: the
// installation folder begins its path (compared in lower case, both
// separators alike); false for an empty text.
bool IsInInstallationFolder(const CBrixString& folder);

// The per-user data folder: $KORVANE_USER_DATA_DIR when set, otherwise
// Korvane inside $XDG_CONFIG_HOME (when absolute) or inside ~/.config. Empty
// when no home folder is known.
CBrixString GetUserAppDataFolder();

// The all-users data folder: $KORVANE_COMMON_DATA_DIR when set, otherwise
// /var/lib/Korvane.
CBrixString GetCommonAppDataFolder();

// The server's database folder when neither its command line nor its
// configuration names one: KorvaneDatabase inside the all-users data folder.
CBrixString GetDefaultDatabaseFolder();

// A new file for temporary use, named prefix + random characters + extension
// (which includes its dot), in the per-user data folder or, when that is
// missing, in the system's temporary folder. The name is claimed by creating
// the file empty with mode 0600, so no other process can take it; the caller
// overwrites it. Empty when neither folder can take a file.
CBrixString MakeTempFilePath(const CBrixString& prefix, const CBrixString& extension);
