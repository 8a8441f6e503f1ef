/*
 * Parses URL texts with and without a base and compares the decoded parts they give. A resolved
 * URL is also compared as escaped text. File paths make the round trip through a URL, where
 * characters with a meaning of their own must survive.
 */
#include <qo/fs.h>
#include <qo/url.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

using qo::URL;

TEST(Url, ResolvesAgainstItsBase) {
    const URL base("file:///app/menus/main.vxml#top");
    // The resolved text stays escaped while path and fragment come out decoded: "../a b.wav" drops
    // "menus/" and gives "/app/a%20b.wav" in the text but "/app/a b.wav" as the path.
    const struct {
        const char *text, *resolved, *scheme, *path, *fragment;
    } cases[] = {
        {"#sales", "file:///app/menus/main.vxml#sales", "file", "/app/menus/main.vxml", "sales"},
        {"", "file:///app/menus/main.vxml", "file", "/app/menus/main.vxml", ""},
        {"../a b.wav", "file:///app/a%20b.wav", "file", "/app/a b.wav", ""},
        {"/100%.wav?x=1#é", "file:///100%25.wav?x=1#%C3%A9", "file", "/100%.wav", "é"},
        {"%7ea%20b/", "file:///app/menus/~a%20b/", "file", "/app/menus/~a b/", ""},
        {"FILE:/x/./y", "file:/x/y", "file", "/x/y", ""},
        {"http://host:80/z", "http://host:80/z", "http", "/z", ""},
        {"1:x", "1:x", "", "1:x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const URL url(c.text, base);
        EXPECT_EQ(url.toString(false), c.resolved);
        EXPECT_EQ(url.getScheme(), c.scheme);
        EXPECT_EQ(url.getPath(), c.path);
        EXPECT_EQ(url.getFragment(), c.fragment);
    }
}

TEST(Url, WithoutABaseARelativeTextHasNoScheme) {
    const URL url("main.vxml");
    EXPECT_FALSE(url.empty());
    EXPECT_EQ(url.getScheme(), "");
    EXPECT_TRUE(URL("").empty());
}

TEST(Url, CarriesAnyPathThereAndBack) {
    // The "%25" is three literal characters here and must not come back as "%". The closing slash
    // lets "a.wav" be added to the last folder instead of replacing it.
    const qo::String path = "/tmp/50%25 off?/#1 [é]/";
    const URL url(qo::fs::Path(path).toURL().toString(false));
    EXPECT_EQ(url.getPath(), path);
    EXPECT_EQ(URL("a.wav", url).getPath(), path + "a.wav");
    EXPECT_EQ(qo::fs::Path("a.wav").toURL().getPath(), (std::filesystem::current_path() / "a.wav").string());
}

} // namespace
} // namespace vek::test
