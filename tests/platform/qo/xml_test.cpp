/*
 * Feeds small documents to the parser and checks the tree, or the lack of one, that comes out.
 * Most go through a helper that hands over single bytes, so every token is split between calls.
 * One test talks to the parser directly to read the error it reports.
 */
#include <qo/em.h>
#include <qo/xml.h>

#include <gmock/gmock.h>

namespace qo::xml {
namespace {

// The empty last call tells the parser that the input is over. The result is null when the parser
// has no document, which is how the tests recognise a fault.
boost::shared_ptr<IElement> parseByteByByte(const std::string& text) {
    const auto parser = IParser::New();
    for (const char& byte : text)
        parser->parse(&byte, 1, false);
    parser->parse(nullptr, 0, true);
    return parser->document() ? parser->document()->rootElement() : nullptr;
}

std::string nested(unsigned depth) {
    return depth == 0 ? "" : "<a>" + nested(depth - 1) + "</a>";
}

TEST(Xml, KeepsOrderPrefixesAndWholeRunsOfText) {
    const auto root = parseByteByByte("<?xml version='1.0' encoding='ISO-8859-1'?><!DOCTYPE a [<!ENTITY e 'E'>]>"
                                      "<a xmlns='urn:x' xml:base='b/' Empty=''> \xE9&amp;&e;<!--c--><![CDATA[<]]> "
                                      "<b>in</b><B/>end</a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "a");
    // The four are a text, b, B and a text: the entities, the comment and the CDATA section do not
    // break the first run.
    ASSERT_EQ(root->children().size(), 4u);
    EXPECT_EQ(root->children()[0]->text(), " é&E< ");
    EXPECT_EQ(root->text(), " é&E< inend");

    EXPECT_EQ(root->attribute("xml:base"), "b/");
    // With true the name must match in case, so "Empty" is not found; with false it is.
    EXPECT_EQ(root->attribute("empty", "absent", true), "absent");
    EXPECT_EQ(root->attribute("empty", "absent", false), "");

    EXPECT_EQ(root->childElements("b", false).size(), 2u);
    ASSERT_EQ(root->childElements("b", true).size(), 1u);
    EXPECT_EQ(root->childElements("b", true)[0]->parent(), root);
    EXPECT_FALSE(root->parent());
}

TEST(Xml, GivesNoDocumentAfterAFault) {
    EXPECT_TRUE(parseByteByByte(nested(IParser::kMaxDepth)));
    // In turn: one level too deep, no input, an unclosed element, a second root and an undeclared
    // entity.
    for (const std::string& text : {nested(IParser::kMaxDepth + 1), {}, {"<a>"}, {"<a/><b/>"}, {"<a>&e;</a>"}})
        EXPECT_FALSE(parseByteByByte(text)) << text;

    const auto parser = IParser::New();
    const em::CatchError error(parser.get());
    EXPECT_FALSE(parser->parse("<a>\n</b>", 8, false));
    EXPECT_EQ(error.text(), "line 2: mismatched tag");
}

TEST(Xml, FetchesNoExternalEntity) {
    const auto root = parseByteByByte("<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>[&e;]</a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(), "[]");
}

} // namespace
} // namespace qo::xml
