// The file URIs the desktop portal answers, made into paths.
#include "platform/dialogs/chosen_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tbx::platform::pathOfFileUri;
using namespace std::string_literals;

TEST(PathOfFileUri, OnlyLocalFileUrisWithWholeEscapes) {
    struct Case {
        const char* uri;
        std::optional<std::string> expected;
    };
    // The zero-byte case needs its s suffix: without it the expected string would end before
    // ".wav".
    const Case cases[] = {
        {"file:///home/me/kick.wav", "/home/me/kick.wav"},
        {"file:///home/me/big%20kick%2B.wav", "/home/me/big kick+.wav"},
        {"file:///k/%C3%A9t%c3%a9.wav", "/k/\xC3\xA9t\xC3\xA9.wav"}, // either case of hex
        {"file:///k/100%25.wav", "/k/100%.wav"},
        {"file:///k/%2F..%2Fx", "/k//../x"}, // decoded once, not twice; the path check follows
        {"file:///k/zero%00.wav", "/k/zero\0.wav"s},
        {"file:///", "/"},
        {"file://host/k/kick.wav", std::nullopt},
        {"file://", std::nullopt},
        {"file:/k/kick.wav", std::nullopt},
        {"FILE:///k/kick.wav", std::nullopt},
        {"https://example.org/kick.wav", std::nullopt},
        {"trash:///kick.wav", std::nullopt},
        {"/k/kick.wav", std::nullopt},
        {"file:///k/kick%2", std::nullopt},
        {"file:///k/kick%", std::nullopt},
        {"file:///k/kick%zz.wav", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(pathOfFileUri(c.uri), c.expected);
    }
}

} // namespace
