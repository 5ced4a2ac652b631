/*
 * Turns bytes into base64 text and back. The two static methods do the work on byte strings, and
 * the members wrap them for the program's text type and for caller buffers. Encoding takes three
 * bytes at a time as one 24-bit group of four 6-bit values, and decoding rebuilds the same groups.
 */
#include "server/mail/base64_encoder.h"

#include <cstring>

#include "server/mail/mail_text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(unsigned char c) {
    // strchr also finds the terminator, so a zero byte would otherwise come out as value 64.
    const char* found = c != 0 ? std::strchr(kAlphabet, c) : nullptr;
    return found != nullptr ? static_cast<int>(found - kAlphabet) : -1;
}

std::string ToBytes(const CBrixString& text) {
    return MailTextToUtf8(text);
}

}  // namespace

std::string CCommBase64Encoder::EncodeBytes(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t group = (static_cast<uint8_t>(bytes[i]) << 16) |
                               (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                               static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    // One or two bytes are left over and the missing ones count as zero bits. The single byte 0x4D
    // gives the values 19 and 16, so "TQ==".
    if (rest > 0) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) {
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        }
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string CCommBase64Encoder::DecodeBytes(const std::string& text) {
    std::string out;
    uint32_t group = 0;
    int count = 0;
    for (unsigned char c : text) {
        const int value = ValueOf(c);
        // Padding, a space or a line break ends the decoding here; what came before it is kept.
        if (value < 0) {
            break;
        }
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // "TQ" leaves 12 bits, 1232, and shifting out the 4 filler bits gives 0x4D again. Three
    // characters carry 2 filler bits. A single one holds only 6 bits, too few for a byte, and is
    // dropped.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

CBrixString CCommBase64Encoder::Encode(const uint8_t* bytes, int32_t length) const {
    if (bytes == nullptr || length < 1) {
        return CBrixString();
    }
    const std::string encoded =
        EncodeBytes(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
    return CBrixString(encoded.c_str());
}

bool CCommBase64Encoder::Decode(const CBrixString& text, uint8_t* buffer, int32_t* length) const {
    if (buffer == nullptr || length == nullptr) {
        return false;
    }
    const std::string decoded = DecodeBytes(ToBytes(text));
    // A negative room fails here too, even for an empty result.
    if (static_cast<int64_t>(decoded.size()) > *length) {
        *length = 0;
        return false;
    }
    std::memcpy(buffer, decoded.data(), decoded.size());
    *length = static_cast<int32_t>(decoded.size());
    return true;
}

CBrixString CCommBase64Encoder::DecodeText(const CBrixString& text) const {
    const std::string decoded = DecodeBytes(ToBytes(text));
    return CBrixString(decoded.c_str());  // ends at the first zero byte
}
