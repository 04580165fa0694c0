/*
 * Checks how a preference is turned into stored text and which key it is stored under. Encoded
 * ints and strings must decode to the same kind and value, malformed text must decode to nothing,
 * and keys must begin with a prefix taken from the store's name or path.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/store/PrefsValue.h"

using namespace platform::prefs;

TEST(PrefsValue, EncodedValuesDecodeToTheirTypeAndValue) {
    for (int n : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        auto value = DecodeValue(EncodeInt(n));
        ASSERT_TRUE(value) << n;
        EXPECT_EQ(value->kind, StoredValue::Kind::Int);
        EXPECT_EQ(value->intValue, n);
    }
    // Text that itself looks encoded, such as "i:12" or "s:", must come back unchanged as a
    // string.
    for (std::string text : {"", "hello", "i:12", "s:", "{\"a\": [1, 2]}", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"}) {
        auto value = DecodeValue(EncodeString(text));
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->kind, StoredValue::Kind::String);
        EXPECT_EQ(value->text, text);
    }
}

TEST(PrefsValue, DamagedValuesAreRecognised) {
    // The two long numbers lie one step outside the int range.
    for (std::string raw : {"", "12", "x:1", "i:", "i:abc", "i:12x", "i: 12", "i:+5", "i:1.5", "i:2147483648",
                            "i:-2147483649", "I:5", "S:text"}) {
        EXPECT_FALSE(DecodeValue(raw)) << raw;
    }
}

TEST(PrefsValue, KeysLiveUnderTheFileStem) {
    EXPECT_EQ(NamespaceOf("hypercasual"), "hypercasual");
    EXPECT_EQ(NamespaceOf("/home/web_user/.local/share/hypercasual/prefs.sqlite"), "prefs");
    EXPECT_EQ(NamespaceOf(""), "prefs");
    EXPECT_EQ(StorageKey("hypercasual", "Money"), "hypercasual/Money");
    EXPECT_EQ(KeyPrefix("hypercasual"), "hypercasual/");
    // A key that itself holds the separator stays inside its store's prefix.
    EXPECT_EQ(StorageKey("a", "b/c").rfind(KeyPrefix("a"), 0), 0u);
}
