/*
 * Checks the byte layout of a frame in both directions and the inputs that Parse must refuse.
 * Bytes() builds frames by hand, so that the expected layout does not depend on Serialize and a
 * length may be given that does not fit its header.
 */
#include "core/collaboration/Frame.h"

#include <gtest/gtest.h>

using Velmo::Collaboration::Frame;
using namespace std::string_literals;

namespace {

/// A frame of that header text and body, its length as given.
QByteArray Bytes(const std::string& header, const std::string& body = {}, quint32 length = ~0u) {
    // The default stands for the header's own size; a test passes another value to make the two
    // disagree, such as 3 for the two bytes of "{}".
    if (length == ~0u)
        length = quint32(header.size());
    const char prefix[] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return QByteArray(prefix, 4) + QByteArray::fromStdString(header + body);
}

} // namespace

TEST(CollaborationFrame, IsALengthACompactHeaderInKeyOrderAndTheBody) {
    // The s suffix keeps the zero byte: the body is ten bytes long and must not end at the eighth.
    const Frame frame{{{"type", "chat"}, {"peer", 1}, {"text", "Grüße"}, {"scale", 2.0}}, "GRYPHPAT\0\xff"s};
    const std::string header = R"({"peer":1,"scale":2.0,"text":"Grüße","type":"chat"})";
    ASSERT_EQ(frame.Serialize(), Bytes(header, "GRYPHPAT\0\xff"s));

    const auto parsed = Frame::Parse(frame.Serialize());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->header, frame.header);
    EXPECT_EQ(parsed->body, frame.body);
    // What another writer put between the tokens, and numbers past a double's precision, come through.
    const auto spaced = Frame::Parse(Bytes("\t{\"id\" :\r\n 12345678901234567890 }\n"));
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->header.dump(), R"({"id":12345678901234567890})");
    EXPECT_TRUE(spaced->body.empty());
    // These are the lowest and highest integers that 64 bits hold. The string has an escaped
    // backslash followed by plain "u0007 9", which is no control character and whose digit is no
    // number.
    const auto extremes =
        Frame::Parse(Bytes(R"({"a":-9223372036854775808,"b":18446744073709551615,"c":"x\\u0007 9"})"));
    ASSERT_TRUE(extremes);
    EXPECT_EQ(extremes->header.dump(), R"({"a":-9223372036854775808,"b":18446744073709551615,"c":"x\\u0007 9"})");
    // The key, quotes and braces take 8 bytes, so the header is exactly 65536 bytes, the largest
    // allowed.
    EXPECT_TRUE(Frame::Parse(Bytes("{\"a\":\"" + std::string(64 * 1024 - 8, 'x') + "\"}")));
}

TEST(CollaborationFrame, RefusesWhatIsNoFrame) {
    // 300 arrays inside each other, closed properly, so that only the depth is wrong.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"shorter than the length", QByteArray("\0\0\0", 3)},
        {"a length past the end", Bytes("{}", {}, 3)},
        {"a header over 64 KiB", Bytes("{\"a\":\"" + std::string(64 * 1024, 'x') + "\"}")},
        {"an array", Bytes("[1]")},
        {"no JSON", Bytes("{\"type\":")},
        {"two values", Bytes("{}{}")},
        {"a control character in a key", Bytes("{\"type\": \"edit\", \"\0ee\": 2}"s)},
        {"a tab in a string", Bytes("{\"type\":\"a\tb\"}")},
        {"an escaped escape in a string", Bytes(R"({"user":{"first":"\u001b[31mred"}})")},
        {"an escaped bell in a key", Bytes(R"({"\u0007":1})")},
        {"an escaped delete in an array", Bytes(R"({"a":["\u007f"]})")},
        {"an integer past 64 bits", Bytes(R"({"id":123456789012345678901234567890})")},
        {"an integer just past 64 bits", Bytes(R"({"id":18446744073709551616})")},
        {"a negative integer past 64 bits", Bytes(R"({"id":[-9223372036854775809]})")},
        {"ill-formed UTF-8", Bytes("{\"type\":\"\xff\"}")},
        {"half a surrogate pair", Bytes(R"({"type":"\ud800"})")},
        {"a number past a double", Bytes(R"({"x":1e400})")},
        {"nested too deeply", Bytes("{\"a\":" + deep + "}")},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(Frame::Parse(bytes)) << what;
}

TEST(CollaborationFrame, WritesTextThatIsNoUtf8AsReplacementCharacters) {
    const Frame frame{{{"name", "a\xff"}}, {}};
    const auto parsed = Frame::Parse(frame.Serialize());
    ASSERT_TRUE(parsed);
    // The lone byte 0xff becomes U+FFFD, which is these three bytes in UTF-8.
    EXPECT_EQ(parsed->header["name"], "a\xef\xbf\xbd");
}
