// Writes the seed inputs of every fuzz target into <folder>/<target>/, each
// made by the project's own writers: encoded transactions, bodies of every
// layout, saved options and account files, a real backup archive, saved
// images. Run once to refresh the committed seeds:
//   fuzz_seed_writer fuzz/corpus
// Regression inputs found by fuzzing live beside them and are not written
// here.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "admin_protocol/server_options.h"
#include "client/shell/application_options.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_bmp.h"
#include "foundation/images/image_format_icon.h"
#include "foundation/images/image_format_jpg.h"
#include "foundation/images/image_format_png.h"
#include "foundation/options/encrypt.h"
#include "foundation/options/encrypted_file.h"
#include "foundation/storage/cache_memory_manager.h"
#include "foundation/storage/compression_manager.h"
#include "fuzz/admin_layout_cases.h"
#include "fuzz/backup_archive_walk.h"
#include "fuzz/client_layout_cases.h"
#include "fuzz/fuzz_support.h"
#include "server/app/server_admin_manager.h"
#include "server/app/server_group_manager.h"
#include "server/app/server_user_manager.h"
#include "server/app/session_host.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/table_column.h"
#include "transport/transaction_codec.h"
#include "transport/transaction_header.h"

// The replay programs of the test build link this; it is never called here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {
    return 0;
}

namespace {

using Bytes = std::vector<uint8_t>;

// Set once by main from its argument before the first seed function runs; Seed builds each output
// folder from it.
std::filesystem::path g_root;
int g_written = 0;

// Writes one seed as the selector byte followed by the body, because a target takes its first byte
// as a choice and the rest as input. The transaction target, for one, tests the lowest bit: 0
// means received bytes, 1 means a plain body to encipher. The name must be unique within a target,
// as a second seed of that name replaces the first.
void Seed(const std::string& target, const std::string& name, uint8_t selector, const Bytes& body) {
    const std::filesystem::path folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / ("seed_" + name), std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(selector));
    // An empty body writes nothing here, which leaves a file of the selector alone.
    out.write(reinterpret_cast<const char*>(body.data()),
              static_cast<std::streamsize>(body.size()));
    ++g_written;
}

// A file that cannot be opened comes back as no bytes, not as an error.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The payload an enciphered file holds, read back through its reader.
Bytes PayloadOf(CEncryptedFile& file, const CBrixString& path) {
    unsigned char* payload = nullptr;
    int32_t length = 0;
    Bytes bytes;
    // ReadFile hands over a buffer that goes back through FreeBuffer of the same object, so the
    // bytes are copied out first. A failed read gives an empty result.
    if (file.ReadFile(path, &payload, &length)) {
        bytes.assign(payload, payload + length);
        file.FreeBuffer(payload);
    }
    return bytes;
}

// The managers save their files in this working folder; the corpus gets only what Seed writes.
CBrixString PathOf(const char* name) {
    return CBrixString((FuzzFolder() + "/" + name).c_str());
}

// Makes two seeds of each sample, one for each way the transaction target takes its input: the
// encoded bytes as they are, and the same bytes with the body deciphered.
void TransactionSeeds() {
    CCacheMemoryManager pool;
    CCompressionManager compressor;
    CEncrypt cipher;
    struct Sample {
        const char* name;
        int32_t type;
        Bytes body;
    };
    Bytes text(300);
    for (size_t i = 0; i < text.size(); ++i) {
        // The phrase has 18 characters, so the index stays short of its closing zero. The 300
        // bytes hold it 16 times and then its first 12 characters, a repetition that gives the
        // compressor something to shorten.
        text[i] = static_cast<uint8_t>("work item tracker "[i % 18]);
    }
    const Sample samples[] = {
        {"keep_alive", COMM_TRANSACTION_3_KEEP_ALIVE, {}},
        {"bool_result", COMM_TRANSACTION_7_BOOL_RESULT, {1, 0}},
        {"short_body", 120, Bytes(20, 7)},
        {"compressed_body", 121, text},
    };
    for (const Sample& s : samples) {
        const int32_t total = COMM_TRANSACTION_HEADER_SIZE + static_cast<int32_t>(s.body.size());
        Bytes plain(static_cast<size_t>(total));
        InitRequestHeader(plain.data(), total, 12, -1);
        // Type and id are set after InitRequestHeader, so that they stand whatever it puts in the
        // header.
        TransactionHeader(plain.data())->type = s.type;
        TransactionHeader(plain.data())->transaction_id = 4;
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!s.body.empty()) {
            std::memcpy(TransactionBody(plain.data()), s.body.data(), s.body.size());
        }
        // The send time is a constant and not the clock, so that it does not change the seeds from
        // run to run.
        uint8_t* encoded =
            EncodeTransaction(&pool, &compressor, &cipher, plain.data(), 1765000000u);
        // The length is read from the encoded header, as compressing and padding can make it
        // differ from total. It and the copy must be taken before the buffer returns to the pool.
        const int32_t length = GetTransactionLength(encoded);
        Bytes wire(encoded, encoded + length);
        pool.Free(encoded);
        Seed("transaction_codec", std::string(s.name) + "_received", 0, wire);
        // The same with its body deciphered: what the target enciphers again.
        Bytes clear = wire;
        const int32_t body = length - COMM_TRANSACTION_HEADER_SIZE;
        if (body > 0) {
            // The send time in the header goes into the cipher, just as the target passes it when
            // it enciphers the body again. A body that is already whole blocks gets no more
            // padding there: 32 bytes give (32 + 15) / 16 * 16 = 32.
            cipher.Decrypt(clear.data() + COMM_TRANSACTION_HEADER_SIZE, body,
                           static_cast<int32_t>(TransactionHeader(clear.data())->send_time));
        }
        Seed("transaction_codec", std::string(s.name) + "_plain", 1, clear);
    }
}

// The selector is the position of the case in the list, so moving or inserting a case changes the
// first byte of the seeds after it. One byte holds positions 0 to 255.
void LayoutSeeds(const std::string& target, const std::vector<CLayoutCase>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        Seed(target, cases[i].name, static_cast<uint8_t>(i), cases[i].seed());
    }
}

void OptionsSeeds() {
    CKorvaneApplicationOptions client;
    // The qualified call picks the base class's SetFileName even if the options class declares one
    // of its own. It comes before Save, which is followed by reading the same file back.
    client.CEncryptedFile::SetFileName(PathOf("client.cfg"));
    client.SelectUser(CBrixString("someone"));
    client.SetServerName(CBrixString("tracker.example"));
    client.SetMainWindowPosition(10, 20, 800, 600);
    client.SetProductDefinitionPaneSize(200, 300);
    client.SetOption22(true);
    // Too large for 32 bits, so the seed holds a value that needs its upper half.
    client.SetLargeInteger(3, 1234567890123);
    client.SetClientMapValue(CBrixString("column widths"), 1, 2);
    client.Save();
    Seed("options_file", "client", 0, PayloadOf(client, client.GetFileName()));

    CKorvaneServerOptions server;
    server.CEncryptedFile::SetFileName(PathOf("server.cfg"));
    server.ResetToDefaults();
    // The settings follow ResetToDefaults, which would otherwise be free to replace them.
    server.SetServerAddress(CBrixString("127.0.0.1"));
    server.SetDatabaseFolder(CBrixString("/var/lib/korvane/db"));
    server.SetClientPort(8307);
    server.SaveServerOptions();
    Seed("options_file", "server", 1, PayloadOf(server, server.GetFileName()));
}

void EncipheredFileSeeds() {
    CEncryptedFile file;
    CBrixString path = PathOf("plain.cfg");
    const char payload[] = "a payload of an enciphered file";
    // The size counts the closing zero: 31 characters make a payload of 32 bytes.
    file.WriteFile(path, payload, sizeof(payload));
    Bytes stored = ReadAll(path.GetAnsi());
    Seed("encrypted_file", "stored", 0, stored);
    CBrixString key;
    file.GetKeyText(key);
    CEncrypt cipher;
    Bytes plain = stored;
    // Deciphers a copy of the whole file in place, with the key text of the object that wrote it.
    // PayloadOf would give only what ReadFile returns.
    cipher.DecryptWithKeyText(plain.data(), static_cast<int64_t>(plain.size()), key);
    Seed("encrypted_file", "plain", 1, plain);
}

// Stands in for a server without connections: closing one reports false for every id.
class CNoSessions : public CKorvaneServerSessionHost {
public:
    bool CloseConnectionById(int32_t) override { return false; }
};

void AccountSeeds() {
    // Declared before the managers that are given its address, so it is destroyed after them.
    CNoSessions host;
    CKorvaneServerUserManager users;
    users.SetServer(&host);
    // Set before the first AddUser, so that the accounts are made with this count.
    users.GetPasswordHasher().SetIterations(1);
    users.SetFilePath(PathOf("users.cfg"));
    users.AddUser(CBrixString("ada"), CBrixString("Ada Lovelace"), CBrixString("engine"), 1);
    users.AddUser(CBrixString("bob"), CBrixString("Bob"), CBrixString("secret"), 2);
    users.SaveUsers();
    Seed("account_files", "users", 0, PayloadOf(users, users.GetFilePath()));

    CKorvaneServerGroupManager groups;
    groups.SetServer(&host);
    groups.SetFilePath(PathOf("groups.cfg"));
    groups.AddGroup(CBrixString("Developers"), CBrixString("Write code"), 1, 0);
    groups.AddGroup(CBrixString("Testers"), CBrixString("Find faults"), 2, 0);
    groups.SaveGroups();
    Seed("account_files", "groups", 1, PayloadOf(groups, groups.GetFilePath()));

    CKorvaneServerOptions options;
    options.CEncryptedFile::SetFileName(PathOf("admins.cfg"));
    options.ResetToDefaults();
    CKorvaneServerAdminManager administrators;
    administrators.SetServerOptions(&options);
    administrators.GetPasswordHasher().SetIterations(1);
    administrators.AddAdministrator(CBrixString("root"), CBrixString("changeme"), true);
    administrators.AddAdministrator(CBrixString("helper"), CBrixString("pw"), false);
    // Administrators have no file path of their own here. They go into the options object, and
    // saving that writes the file, so the two saves must keep this order and the payload is read
    // through options.
    administrators.SaveAdministrators();
    options.SaveServerOptions();
    Seed("account_files", "administrators", 2, PayloadOf(options, options.GetFileName()));
}

void BackupSeeds() {
    const std::string folder = FuzzFolder() + "/database/";
    CNoSQLDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.c_str()));
    // Each step runs only if the one before it succeeded. A failure skips the backup seeds, and
    // main goes on to the images.
    if (!db.Open() || !db.CreateTable("Items") ||
        !db.AddColumn("Items", "Title", kColumnText, false, false) ||
        !db.AddColumn("Items", "Product", kColumnInt64, true, false)) {
        std::fprintf(stderr, "cannot make the database to back up\n");
        return;
    }
    for (int i = 0; i < 6; ++i) {
        int32_t table = -1;
        db.BeginInsertRow("Items", &table);
        const std::string title = "Item " + std::to_string(i);
        db.SetStringValue(table, "Title", title.c_str());
        // Product alternates between 0 and 1, so each value is shared by three of the six rows.
        db.SetInt64Value(table, "Product", i % 2);
        db.InsertRow(table);
    }
    db.SetBackupChunkSize(400);  // several chunks, some imploded
    CBrixString archive = PathOf("seed.bak");
    if (db.Backup(archive) != kBackupDone) {
        std::fprintf(stderr, "cannot back up the database\n");
        return;
    }
    db.Close();
    Bytes stored = ReadAll(archive.GetAnsi());
    Seed("backup_archive", "stored", 0, stored);
    // Convert changes the bytes in place, so the stored seed has to be written before it.
    backup_walk::Convert(stored, false);
    Seed("backup_archive", "plain", 1, stored);
}

void ImageSeeds() {
    CBrixImage image;
    image.SetSize(5, 3);
    // The two lines are the diagonals of the picture, from corner to corner: x runs from 0 to 4
    // and y from 0 to 2.
    image.DrawLine(0, 0, 4, 2, 0x0000FF);
    image.DrawLine(0, 2, 4, 0, 0x00FF00);
    CBrixImageFormatBMP bmp;
    CBrixImageFormatPNG png;
    CBrixImageFormatJPG jpg;
    CBrixImageFormatIcon icon;
    CBrixImageFormat* formats[] = {&bmp, &png, &jpg, &icon};
    const char* names[] = {"bmp", "png", "jpg", "icon"};
    // The index picks the format and its name and is also the selector, so both arrays must keep
    // the same order, and a new format needs an entry in each and a higher bound.
    for (uint8_t i = 0; i < 4; ++i) {
        CBrixString path = PathOf(names[i]);
        std::error_code ignored;
        // Clears the result of an earlier run, so that ReadAll cannot pick up an old picture. With
        // the error code, a failed removal does not throw.
        std::filesystem::remove(path.GetAnsi(), ignored);
        if (formats[i]->SaveFile(path, image) == kImageResultOk) {
            Seed("image_files", names[i], i, ReadAll(path.GetAnsi()));
        } else {
            std::fprintf(stderr, "cannot save a %s image\n", names[i]);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    FuzzFolder();
    TransactionSeeds();
    LayoutSeeds("client_layouts", ClientLayoutCases());
    LayoutSeeds("admin_layouts", AdminLayoutCases());
    OptionsSeeds();
    EncipheredFileSeeds();
    AccountSeeds();
    BackupSeeds();
    ImageSeeds();
    std::printf("wrote %d seeds under %s\n", g_written, argv[1]);
    return 0;
}
