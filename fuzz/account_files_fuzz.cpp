// The server's account files under hostile payloads. The first byte picks
// the file (0: users, 1: groups, 2: the server configuration holding the
// administrator texts); the rest is its payload, which this target writes as
// a sound enciphered file so that the record readers are reached. Accounts
// that load must save and load again with the same count.
#include <string>

#include "admin_protocol/server_options.h"
#include "fuzz/fuzz_support.h"
#include "server/app/server_admin_manager.h"
#include "server/app/server_group_manager.h"
#include "server/app/server_user_manager.h"
#include "server/app/session_host.h"

namespace {

class CNoSessions : public CKorvaneServerSessionHost {
public:
    bool CloseConnectionById(int32_t) override { return false; }
};

// Passwords stored in the clear are hashed as they load; one round keeps
// the target fast and changes nothing else.
constexpr int32_t kHashRounds = 1;

// One of each for the whole run, as the server keeps its own: a new one sets
// up a large block cache, which would cost more than the load. Every load
// starts from nothing, so nothing carries over between inputs.
template <class T>
T& Kept(int which) {
    static T* kept[2] = {new T, new T};
    return *kept[which];
}

CBrixString PathOf(const char* name) {
    return CBrixString((FuzzFolder() + "/" + name).c_str());
}

void Users(const uint8_t* payload, int32_t size) {
    static CNoSessions host;
    auto& users = Kept<CKorvaneServerUserManager>(0);
    users.SetServer(&host);
    users.GetPasswordHasher().SetIterations(kHashRounds);
    users.SetFilePath(PathOf("users.cfg"));
    if (!users.WriteFile(users.GetFilePath(), payload, size) || !users.LoadUsers()) {
        return;
    }
    const int32_t count = users.GetUserList().GetCount();
    users.SetFilePath(PathOf("users-saved.cfg"));
    FuzzCheck(users.SaveUsers(), "loaded users save");
    auto& again = Kept<CKorvaneServerUserManager>(1);
    again.SetServer(&host);
    again.SetFilePath(users.GetFilePath());
    FuzzCheck(again.LoadUsers() && again.GetUserList().GetCount() == count,
              "saved users load again");
}

void Groups(const uint8_t* payload, int32_t size) {
    static CNoSessions host;
    auto& groups = Kept<CKorvaneServerGroupManager>(0);
    groups.SetServer(&host);
    groups.SetFilePath(PathOf("groups.cfg"));
    if (!groups.WriteFile(groups.GetFilePath(), payload, size) || !groups.LoadGroups()) {
        return;
    }
    const int32_t count = groups.GetGroupList().GetCount();
    groups.SetFilePath(PathOf("groups-saved.cfg"));
    FuzzCheck(groups.SaveGroups(), "loaded groups save");
    auto& again = Kept<CKorvaneServerGroupManager>(1);
    again.SetServer(&host);
    again.SetFilePath(groups.GetFilePath());
    FuzzCheck(again.LoadGroups() && again.GetGroupList().GetCount() == count,
              "saved groups load again");
}

void Administrators(const uint8_t* payload, int32_t size) {
    auto& options = Kept<CKorvaneServerOptions>(0);
    options.CEncryptedFile::SetFileName(PathOf("server.cfg"));
    if (!options.WriteFile(options.GetFileName(), payload, size) ||
        options.LoadServerOptions() != COptions::kLoadOk) {
        return;
    }
    auto& administrators = Kept<CKorvaneServerAdminManager>(0);
    administrators.SetServerOptions(&options);
    administrators.GetPasswordHasher().SetIterations(kHashRounds);
    if (!administrators.LoadAdministrators()) {
        return;
    }
    const int32_t count = administrators.GetCount();
    options.CEncryptedFile::SetFileName(PathOf("server-saved.cfg"));
    FuzzCheck(administrators.SaveAdministrators(), "loaded administrators save");
    auto& saved = Kept<CKorvaneServerOptions>(1);
    saved.CEncryptedFile::SetFileName(PathOf("server-saved.cfg"));
    FuzzCheck(saved.LoadServerOptions() == COptions::kLoadOk, "saved configuration loads");
    auto& again = Kept<CKorvaneServerAdminManager>(1);
    again.SetServerOptions(&saved);
    FuzzCheck(again.LoadAdministrators() && again.GetCount() == count,
              "saved administrators load again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder();  // the file key comes from this process's own settings
    CFuzzInput input(data, size);
    const uint8_t file = input.Byte();
    if (input.size() == 0 || input.size() > (1u << 20)) {
        return 0;
    }
    const auto length = static_cast<int32_t>(input.size());
    switch (file % 3) {
        case 0:
            Users(input.data(), length);
            break;
        case 1:
            Groups(input.data(), length);
            break;
        default:
            Administrators(input.data(), length);
            break;
    }
    return 0;
}
