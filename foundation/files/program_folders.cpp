/*
 * Works out folder paths from the running executable's location and from environment variables,
 * and returns them as texts that end in '/'. The program and installation folders come from the
 * executable path, while the data folders try an overriding variable first and then fall back to
 * other variables or fixed paths. Nothing is kept between calls here, so each call asks the
 * platform layer again. Only MakeTempFilePath writes to the disk, and it needs one of its two
 * candidate folders to exist already.
 */
#include "foundation/files/program_folders.h"

#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/path_conversion.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace {

// The text in native form ('/' only) ending with '/'; lower-cased on request.
std::string FolderText(const CBrixString& folder, bool lower) {
    std::string text = platform::NativePath(ToPathText(folder));
    // The closing '/' keeps whole folder names apart in comparisons: "/opt/app/" does not begin
    // "/opt/apple/".
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    if (lower) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    return text;
}

// An empty path stays empty instead of becoming "/", which would name the root folder.
CBrixString AsFolder(const std::string& path) {
    return FromPathText(path.empty() || path.back() == '/' ? path : path + "/");
}

// A relative TMPDIR is ignored, since its meaning would change with the current folder.
std::string TemporaryFolder() {
    std::string folder = platform::EnvironmentValue("TMPDIR");
    return !folder.empty() && folder[0] == '/' ? folder : std::string("/tmp");
}

}  // namespace

CBrixString GetProgramFolder() {
    std::string executable = platform::ExecutablePath();
    if (executable.empty()) {
        return CBrixString();
    }
    return GetFolderPart(FromPathText(executable));
}

CBrixString GetInstallationFolder() {
    CBrixString program = GetProgramFolder();
    if (GetFileNamePart(program) == "bin") {
        CBrixString above = GetFolderPart(program);
        if (!above.IsEmpty()) {
            return above;
        }
    }
    return program;
}

// For example, "/usr/bin/" with "client" gives "/usr/share/korvane/client/", while "/work/build/"
// comes back unchanged.
CBrixString GetProgramDataFolderFor(const CBrixString& program_folder, const char* program) {
    if (GetFileNamePart(program_folder) != "bin") {
        return program_folder;
    }
    CBrixString folder = GetFolderPart(program_folder);
    if (folder.IsEmpty()) {
        return program_folder;
    }
    folder.AppendAnsi("share/korvane/");
    folder.AppendAnsi(program);
    folder.AppendAnsi("/");
    return folder;
}

CBrixString GetProgramDataFolder(const char* program) {
    return GetProgramDataFolderFor(GetProgramFolder(), program);
}

bool IsInProgramFolder(const CBrixString& folder) {
    CBrixString program = GetProgramFolder();
    if (folder.IsEmpty() || program.IsEmpty()) {
        return false;
    }
    return FolderText(folder, true).find(FolderText(program, true)) != std::string::npos;
}

bool IsInInstallationFolder(const CBrixString& folder) {
    CBrixString installation = GetInstallationFolder();
    if (folder.IsEmpty() || installation.IsEmpty()) {
        return false;
    }
    // With position 0, rfind tests only the start of the text, so this is a prefix test.
    return FolderText(folder, true).rfind(FolderText(installation, true), 0) == 0;
}

CBrixString GetUserAppDataFolder() {
    std::string chosen = platform::EnvironmentValue("KORVANE_USER_DATA_DIR");
    if (chosen.empty()) {
        std::string config = platform::EnvironmentValue("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME counts as unset, but KORVANE_USER_DATA_DIR above is taken as
        // it stands.
        if (config.empty() || config[0] != '/') {
            std::string home = platform::HomeFolder();
            if (home.empty()) {
                return CBrixString();
            }
            config = home + "/.config";
        }
        chosen = config + "/Korvane";
    }
    return AsFolder(chosen);
}

CBrixString GetCommonAppDataFolder() {
    std::string chosen = platform::EnvironmentValue("KORVANE_COMMON_DATA_DIR");
    return AsFolder(chosen.empty() ? std::string("/var/lib/Korvane") : chosen);
}

CBrixString GetDefaultDatabaseFolder() {
    CBrixString folder = GetCommonAppDataFolder();
    folder.AppendAnsi("KorvaneDatabase/");
    return folder;
}

CBrixString MakeTempFilePath(const CBrixString& prefix, const CBrixString& extension) {
    CBrixString folders[2] = {GetUserAppDataFolder(), AsFolder(TemporaryFolder())};
    for (const CBrixString& folder : folders) {
        // A folder that does not exist is passed over, not created.
        if (folder.IsEmpty() || !platform::IsFolder(ToPathText(folder))) {
            continue;
        }
        CFileInterface file;
        // Set before CreateUnique, because the access mode has to apply from the moment the file
        // appears.
        file.SetPrivate(true);
        if (file.CreateUnique(folder, prefix, extension)) {
            CBrixString path = file.GetPath();
            file.Close();
            return path;
        }
    }
    return CBrixString();
}
