/*
 * Turns value texts into and out of a marked hex form. EncipherText XORs each byte with KeyAt of
 * its position, writes two hex digits per byte and ends with CheckByte of the plain text.
 * DecipherText checks the marker, and Decode reverses the hex and XOR steps, then compares the
 * final pair with the check byte of what it rebuilt.
 */
#include "runtime/util/cipher.h"

#include <cstring>
#include <string>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {
constexpr unsigned char kKey[] = {0x5b, 0xc3, 0x17, 0x8e, 0x2d, 0xf4, 0x61, 0xa9, 0x3c, 0xd6, 0x95};
constexpr std::size_t kMarkerLength = 3;

// The key byte repeats every sizeof kKey positions but is mixed with the low byte of i * 29, so
// equal plain bytes at different positions give different hex.
unsigned char KeyAt(std::size_t i) {
    return static_cast<unsigned char>(kKey[i % sizeof kKey] ^ static_cast<unsigned char>(i * 29u));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

unsigned char CheckByte(const std::string& plain) {
    unsigned sum = 0xa5;
    for (unsigned char c : plain) sum = (sum * 31u + c) & 0xffu;
    return static_cast<unsigned char>(sum);
}

void AppendHex(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

// The plain text of the body after the marker; false when the body is not well formed
// or its check sum does not match.
bool Decode(const char* body, std::string& plain) {
    const std::size_t length = std::strlen(body);
    // Each plain byte and the check byte take two digits, so a sound body is even and at least two
    // digits long; "ab" becomes six digits after the marker.
    if (length < 2 || length % 2 != 0) return false;
    plain.clear();
    for (std::size_t i = 0; i + 2 < length + 1; i += 2) {
        const int high = HexValue(body[i]);
        const int low = HexValue(body[i + 1]);
        if (high < 0 || low < 0) return false;
        const auto byte = static_cast<unsigned char>((high << 4) | low);
        // The last pair is the check byte, so an empty plain text is encoded as that pair alone.
        if (i + 2 == length) return byte == CheckByte(plain);
        const auto c = static_cast<unsigned char>(byte ^ KeyAt(i / 2));
        // A zero byte would cut the returned C string short, so it counts as damage.
        if (c == 0) return false;
        plain += static_cast<char>(c);
    }
    return false;
}
}  // namespace

int IsEnciphered(const char* text) {
    return text != nullptr && std::strncmp(text, kCipherMarker, kMarkerLength) == 0 ? 1 : 0;
}

char* EncipherText(const char* text) {
    if (text == nullptr) return nullptr;
    const std::string plain(text);
    std::string out(kCipherMarker);
    for (std::size_t i = 0; i < plain.size(); ++i)
        AppendHex(out, static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) ^ KeyAt(i)));
    AppendHex(out, CheckByte(plain));
    return TryNewString(out);
}

int DecipherText(const char* text, char** out) {
    if (out != nullptr) *out = nullptr;
    if (!IsEnciphered(text)) return 0;
    std::string plain;
    char* copy = nullptr;
    if (Decode(text + kMarkerLength, plain)) copy = TryNewString(plain);
    // A null copy, whether from a bad body or from TryNewString, is reported and gives -1.
    if (copy == nullptr) {
        VexFprintf(stderr, "\nUnable to decipher the value '%s'.\n", text);
        return -1;
    }
    if (out != nullptr)
        *out = copy;
    else
        VexFree(copy);
    return 1;
}

char* DecipherIfMarked(char* text) {
    if (!IsEnciphered(text)) return text;
    char* plain = nullptr;
    if (DecipherText(text, &plain) < 0) return nullptr;
    std::memcpy(text, plain, std::strlen(plain) + 1);
    VexFree(plain);
    return text;
}
