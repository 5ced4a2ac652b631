// The options-file loader under hostile payloads: the first byte picks the
// store (0: the application's options, 1: the server configuration), the rest
// is the payload, which this target writes as a sound enciphered file so that
// the parser is reached. Options that load must save and load again.
#include "admin_protocol/server_options.h"
#include "client/shell/application_options.h"
#include "fuzz/fuzz_support.h"

namespace {

// Reads every value an option id can hold, as the programs do.
void ReadAll(COptions& options) {
    for (int32_t id = -1; id <= kOptionsHighestId + 1; ++id) {
        CBrixString text;
        int32_t a = 0, b = 0, c = 0, d = 0;
        int64_t large = 0;
        bool flag = false;
        options.GetString(id, &text);
        options.GetInteger(id, &a);
        options.GetLargeInteger(id, &large);
        options.GetBoolean(id, &flag);
        options.GetPaneSize(id, &a, &b);
        options.GetWindowPosition(id, &a, &b, &c, &d);
        options.GetStringMapValue(id, CBrixString("key"), 0, 0, &text);
    }
    CBrixString text;
    options.GetClientMapValue(0, 0, &text);
}

// One store of each kind for the whole run, as a program keeps its own: a
// new one sets up a large block cache, which would cost more than the load.
// Every load starts from nothing, so nothing carries over between inputs.
template <class Options>
Options& Kept(int which) {
    static Options* stores[2] = {new Options, new Options};
    return *stores[which];
}

template <class Options>
void LoadAndSave(const uint8_t* payload, size_t size) {
    const std::string first = FuzzFolder() + "/options.cfg";
    const std::string second = FuzzFolder() + "/options-saved.cfg";
    Options& options = Kept<Options>(0);
    options.CEncryptedFile::SetFileName(CBrixString(first.c_str()));
    if (!options.WriteFile(options.GetFileName(), payload, static_cast<int32_t>(size))) {
        return;
    }
    if (options.Load() != COptions::kLoadOk) {
        return;
    }
    ReadAll(options);
    const size_t users = options.GetUsers().size();
    options.CEncryptedFile::SetFileName(CBrixString(second.c_str()));
    FuzzCheck(options.Save(), "loaded options save");
    Options& again = Kept<Options>(1);
    again.CEncryptedFile::SetFileName(CBrixString(second.c_str()));
    FuzzCheck(again.Load() == COptions::kLoadOk && again.GetUsers().size() == users,
              "saved options load again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder();  // the file key comes from this process's own settings
    CFuzzInput input(data, size);
    const uint8_t store = input.Byte();
    if (input.size() == 0 || input.size() > (1u << 20)) {
        return 0;
    }
    if (store % 2 == 0) {
        LoadAndSave<CKorvaneApplicationOptions>(input.data(), input.size());
    } else {
        LoadAndSave<CKorvaneServerOptions>(input.data(), input.size());
    }
    return 0;
}
