#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/options/encrypted_file.h"
#include "server/app/session_host.h"
#include "testing/temp_data_folders.h"

// Payload bytes laid out by hand, as the account files hold them.
class PayloadBuilder {
public:
    PayloadBuilder& Int32(int32_t v) { return Little(static_cast<uint64_t>(v), 4); }
    PayloadBuilder& Int64(int64_t v) { return Little(static_cast<uint64_t>(v), 8); }
    PayloadBuilder& Byte(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    PayloadBuilder& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // A string record given its reserved size: count, width flag,
    // characters, terminator, zeros.
    PayloadBuilder& Text(const std::string& text) {
        Int32(static_cast<int32_t>(text.size())).Byte(0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Zeros(1 + 3);
    }
    PayloadBuilder& WideText(const std::u16string& text) {
        Int32(static_cast<int32_t>(text.size())).Byte(1);
        for (char16_t c : text) {
            Byte(static_cast<uint8_t>(c)).Byte(static_cast<uint8_t>(c >> 8));
        }
        return Zeros(2 + 3);
    }
    size_t Size() const { return bytes.size(); }

    std::vector<unsigned char> bytes;

private:
    PayloadBuilder& Little(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) {
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
        return *this;
    }
};

// Stands in for the server: remembers which connections it was asked to
// close, and why when it was told.
class RecordingSessionHost : public CKorvaneServerSessionHost {
public:
    bool CloseConnectionById(int32_t connection_id) override {
        closed.push_back(connection_id);
        return true;
    }
    bool EndSessionConnection(int32_t connection_id, SessionEndReason reason) override {
        reasons.push_back(reason);
        return CloseConnectionById(connection_id);
    }
    std::vector<int32_t> closed;
    std::vector<SessionEndReason> reasons;
};

class AccountFilesTest : public TempDataFolders {
protected:
    // Fast hashing: the strength of the default is not under test here.
    static constexpr int32_t kTestIterations = 16;

    CBrixString FilePath(const char* name) const { return CBrixString(At(name).c_str()); }

    static void WritePayload(const CBrixString& path, const std::vector<unsigned char>& payload) {
        CEncryptedFile file;
        ASSERT_TRUE(file.WriteFile(path, payload.data(), static_cast<int32_t>(payload.size())));
    }

    static std::vector<unsigned char> ReadPayload(const CBrixString& path) {
        CEncryptedFile file;
        unsigned char* payload = nullptr;
        int32_t length = 0;
        if (!file.ReadFile(path, &payload, &length)) {
            return {};
        }
        std::vector<unsigned char> bytes(payload, payload + length);
        file.FreeBuffer(payload);
        return bytes;
    }

    RecordingSessionHost host_;
};
