#include <qo/string.h>
#include <qo/util.h>

#include <gmock/gmock.h>

#include <climits>

namespace vek::test {
namespace {

using qo::String;
using testing::ElementsAre;

TEST(String, TokenisesAtAnySeparator) {
    EXPECT_THAT(String(" a  b").tokenise(" ", true, false), ElementsAre("a", "b"));
    EXPECT_THAT(String("a  b ").tokenise(" ", false, false), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(String("digits? min=1 ; \n;x").tokenise("?;", true, true), ElementsAre("digits", "min=1", "x"));
    EXPECT_THAT(String().tokenise(" ", true, false), ElementsAre());
}

TEST(String, ComparesWithOrWithoutCase) {
    EXPECT_EQ(String("FILE").compare("file", true), 0);
    EXPECT_LT(String("FILE").compare("file", false), 0);
    EXPECT_LT(String("a").compare("B", true), 0);
    EXPECT_GT(String("a\0b", 3).compare("a", true), 0);
}

TEST(String, ReadsTheLeadingNumberAndSaturates) {
    EXPECT_EQ(String(" 500ms").toUnsigned(), 500u);
    EXPECT_EQ(String("-1").toUnsigned(), 0u);
    EXPECT_EQ(String("soon").toUnsigned(), 0u);
    EXPECT_EQ(String("99999999999999999999999").toUnsigned(), UINT_MAX);
    EXPECT_EQ(String("-ff").toInteger(16), -255);
    EXPECT_EQ(String("-3000000000").toInteger(), INT_MIN);
}

TEST(String, GivesUtf16AndReplacesBrokenBytes) {
    EXPECT_EQ(String("aé€😀").toUtf16(), u"aé€😀");
    EXPECT_EQ(String("\xC0\x80|\xED\xA0\x80|\xE2\x82").toUtf16(), u"\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD");
}

TEST(ByteArray, GrowsWithoutLosingBytes) {
    qo::ByteArray bytes("\x01\xAB", 2);
    bytes.getBuffer(3)[2] = 0xF0;
    bytes.getBuffer(1);
    EXPECT_EQ(bytes.toHex(), "01abf0");
}

TEST(Uuid, IsSixteenNewBytes) {
    const qo::util::UUID first;
    EXPECT_EQ(first.value().size(), 16u);
    EXPECT_NE(first.value(), qo::util::UUID().value());
}

} // namespace
} // namespace vek::test
