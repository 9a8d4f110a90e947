/*
 * These tests cover the text cipher. EncipherText produces a marked, encoded copy. DecipherText
 * returns 1 with a VexMalloc'd plain copy, 0 for unmarked text, and -1 with a message for damaged
 * text. DecipherIfMarked deciphers a marked buffer in place and returns it, returns unmarked text
 * unchanged, and returns null on failure. Deciphered wraps DecipherText, copies the output into a
 * std::string and frees the buffer.
 */
#include "runtime/util/cipher.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/system/vex_alloc.h"
#include "support/capture.h"
#include "support/test_model.h"

namespace {

std::string Deciphered(const char* text, int* result) {
    char* plain = nullptr;
    *result = DecipherText(text, &plain);
    // "<null>" stands for no output, so failures compare as text.
    std::string out = plain != nullptr ? plain : "<null>";
    VexFree(plain);
    return out;
}

TEST(Cipher, RoundTripsEveryText) {
    std::string longText;
    // The text is 700 characters cycling through byte values 1 to 255. It holds no zero byte, so
    // it stays a C string.
    for (int i = 0; i < 700; ++i) longText += static_cast<char>(1 + (i * 37) % 255);
    for (const std::string& text : {std::string(""), std::string("2*a"), std::string("@#$looks marked"),
                                    std::string("${dir}/file name.data"), longText}) {
        char* enciphered = EncipherText(text.c_str());
        ASSERT_NE(enciphered, nullptr);
        EXPECT_EQ(IsEnciphered(enciphered), 1);
        // Searching for an empty string always succeeds, so the empty case searches for another
        // string instead. Otherwise the plain text must not appear in the enciphered form.
        EXPECT_EQ(std::string(enciphered).find(text.empty() ? "\x01" : text), std::string::npos);
        int result = 0;
        EXPECT_EQ(Deciphered(enciphered, &result), text);
        EXPECT_EQ(result, 1);
        VexFree(enciphered);
    }
}

TEST(Cipher, TheTestModelStringsDecipherToTheirPlainValues) {
    for (int i = 0; i < kTestEntryCount; ++i) {
        int result = 0;
        EXPECT_EQ(Deciphered(TestModelValueStrings[i], &result), TestModelPlainValueStrings[i]);
        EXPECT_EQ(result, 1);
    }
}

TEST(Cipher, DamagedTextsAreRefusedWithAMessage) {
    CapturedOutput& out = CaptureOutput();
    const std::string good = TestModelValueStrings[0];
    std::string flipped = good;
    // This changes one character of the encoded body.
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        "@#$",                          // no check sum
        good.substr(0, good.size() - 1),  // odd length
        good.substr(0, good.size() - 2),  // check sum cut off
        "@#$6Z2C",                      // not hex
        flipped,                        // altered byte
        good + "00",                    // extra bytes
        "@#$00" + good.substr(3),       // a NUL byte in the plain text
    };
    for (const std::string& text : cases) {
        out.err.clear();
        int result = 0;
        // Each damaged form gives no output, a result of -1 and a message quoting the text.
        // DecipherIfMarked returns null and leaves the buffer untouched.
        EXPECT_EQ(Deciphered(text.c_str(), &result), "<null>") << text;
        EXPECT_EQ(result, -1) << text;
        EXPECT_EQ(out.err, "\nUnable to decipher the value '" + text + "'.\n");
        std::string copy = text;
        EXPECT_EQ(DecipherIfMarked(copy.data()), nullptr);
        EXPECT_EQ(copy, text);
    }
}

TEST(Cipher, UnmarkedTextsPassUnchanged) {
    // Unmarked text comes back from DecipherIfMarked as the same pointer, and DecipherText gives 0
    // with no output.
    char text[] = "12.5";
    EXPECT_EQ(DecipherIfMarked(text), text);
    EXPECT_STREQ(text, "12.5");
    int result = 7;
    EXPECT_EQ(Deciphered("12.5", &result), "<null>");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DecipherIfMarked(nullptr), nullptr);

    // A marked text is deciphered into its own buffer, which is returned.
    char marked[] = "@#$682E";
    EXPECT_EQ(DecipherIfMarked(marked), marked);
    EXPECT_STREQ(marked, "3");
}

}  // namespace
