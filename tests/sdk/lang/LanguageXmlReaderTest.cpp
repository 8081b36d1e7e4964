/*
 * Feeds small XML texts to LanguageXmlReader::ReadText and compares the key-to-text table, or the
 * error, with the one expected. The first tests pin down how entries are built from the stream of
 * nodes; the next ones cover refused input and where the parser's reports end up. The last test is
 * about XmlParserUtils, which opens a reader over a local resource or over an outside file and
 * reads float attributes from the current element. Tests that need the log or resources bind a
 * TestEngine to Tools::Host and unbind it before that engine is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sdk/lang/LanguageXmlReader.h"
#include "sdk/lang/XmlParserUtils.h"
#include "sdk/tools/Host.h"
#include "support/TestEngine.h"

namespace Quillfern::Lang {
namespace {

// The rules behind these cases: a current key and a current value are carried from node to node.
// An element start replaces the key, leaving none when it has no key attribute, a text node
// replaces the value, and an end tag stores the pair if there is a key and then drops the key.
// Without that drop, the last case would store k twice and fail as a duplicate.
TEST(LanguageXmlReader, WalksNodeKindByNodeKind) {
    struct Case {
        const char* what;
        const char* xml;
        StringsDict expected;
    };
    // Two cases traced. In `<r>text<s key="a"/></r>` the value becomes "text", the self-closing s
    // sets the key but has no end tag of its own, and so the end of r stores a = text. In the
    // nested case the start of b replaces key a with none, so neither end tag has a key to store
    // under.
    const Case cases[] = {
        {"entries; root and key-less elements add nothing",
         R"(<?xml version="1.0" encoding="utf-8"?><strings><string key="play">PLAY</string>
              <group><string key="quit">Quit game</string></group><note>not an entry</note></strings>)",
         {{"play", "PLAY"}, {"quit", "Quit game"}}},
        {"entities are decoded once by the reader",
         R"(<r><s key="a">x &amp;lt; y &#x263A; &quot;</s></r>)",
         {{"a", "x &lt; y \u263A \""}}},
        {"text around an entity reads whole",
         "<r><s key=\"a\">before &amp; after</s></r>",
         {{"a", "before & after"}}},
        {"attributes are decoded too", "<r><s key=\"a&amp;b&#46;\">v</s></r>", {{"a&b.", "v"}}},
        {"the last text node wins", "<r><s key=\"a\">one<!-- c -->two</s></r>", {{"a", "two"}}},
        {"CDATA and white space are skipped",
         "<r><s key=\"a\"><![CDATA[raw]]></s><s key=\"b\">  \n </s></r>",
         {{"a", ""}, {"b", ""}}},
        {"an element start does not reset the value",
         "<r><x>stray</x><s key=\"a\"></s></r>",
         {{"a", "stray"}}},
        {"a nested element replaces the key", "<r><s key=\"a\">t<b>u</b></s></r>", {}},
        {"a self-closing entry is dropped at the next start",
         "<r><s key=\"a\"/><t key=\"b\">v</t></r>",
         {{"b", "v"}}},
        {"or taken by an enclosing end tag", "<r>text<s key=\"a\"/></r>", {{"a", "text"}}},
        {"an empty key adds nothing", "<r><s key=\"\">x</s><s key=\"b\">y</s></r>", {{"b", "y"}}},
        {"element names are not looked at", "<a key=\"root\"><b key=\"k\">v</b></a>", {{"k", "v"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageXmlReader::ReadText(c.xml, "case"), c.expected) << c.what;
}

TEST(LanguageXmlReader, DuplicateKeyRaisesItsError) {
    try {
        // Another entry stands between the two with the same key, so the check has to look at the
        // whole table and not just at the entry before.
        LanguageXmlReader::ReadText(R"(<r><s key="play">A</s><s key="x">B</s><s key="play">C</s></r>)",
                                    "dup");
        FAIL() << "no error";
    } catch (const DuplicateKeyError& e) {
        EXPECT_STREQ(e.what(), "Key play already exists in string dictionary!");
        EXPECT_EQ(e.key, "play");
    }
}

// A document type declaration could declare entities that cost far more to substitute than the
// file's size; none is accepted, and the refusal names the file and the declaration's line.
std::string EntityAmplifier(size_t bytes) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY big \"" + std::string(4000, 'x') + "\">]>\n<r>";
    // The number makes each key different, so a duplicate key cannot be what ends the reading.
    for (int n = 0; xml.size() < bytes; ++n)
        xml += "<s key=\"&big;&big;&big;&big;&big;&big;&big;&big;" + std::to_string(n) + "\">v</s>";
    return xml + "</r>";
}

// Each input has to end in an XmlError whose text contains the given fragment. An exception of
// another type passes the catch by and fails the test.
TEST(LanguageXmlReader, MalformedAndHostileFilesGiveAClearError) {
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lollollollollol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><r><s key=\"a\">&l9;</s></r>";
    std::string deep;
    // The tags are not closed either, so the case that uses this checks only that the file is
    // named, not which of the two problems is reported.
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    struct Case {
        const char* what;
        std::string xml;
        const char* mentions;  // part of the error's text
    };
    // Where only a file name or line is given, the parser's own wording is left out of the check.
    // The last input is one byte over the limit and is also no valid document, so "too large"
    // shows that the size is what refused it.
    const Case cases[] = {
        {"unbalanced tags", "<r>\n<s key=\"a\">x</t>\n</r>", "malformed.txt: line 2"},
        {"unclosed root", "<r><s key=\"a\">x</s>", "malformed.txt: line 1"},
        {"empty document", "", "malformed.txt"},
        {"not XML", "key=value", "line 1"},
        {"two roots", "<r/><r/>", "malformed.txt: line 1"},
        {"bad attribute", "<r><s key=a>x</s></r>", "line 1"},
        {"entity expansion", laughs, "malformed.txt: line 1: a document type declaration"},
        {"entities in attributes, 1 MB", EntityAmplifier(1 << 20), "line 2: a document type declaration"},
        {"bare declaration", "<!-- c -->\n\n<!DOCTYPE r>\n<r/>", "line 3: a document type declaration"},
        {"undeclared entity", "<r>\n<s key=\"a\">before &xxe; after</s></r>", "line 2: Entity 'xxe'"},
        {"undeclared entity in an attribute", "<r><s key=\"&xxe;\">v</s></r>", "Entity 'xxe'"},
        {"declared encoding that the bytes break", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r>\xff</r>",
         "malformed.txt: line"},
        {"bytes that are not UTF-8", "<r>\n<s key=\"a\">\xc3\x28</s></r>", "malformed.txt: line 2"},
        {"nesting too deep", deep, "malformed.txt"},
        {"huge input", std::string(XmlReader::MaxDocumentBytes + 1, ' '), "too large"},
    };
    for (const Case& c : cases) {
        try {
            auto dict = LanguageXmlReader::ReadText(c.xml, "malformed.txt");
            // ADD_FAILURE records the failure and carries on, so one accepted input does not hide
            // the results of the cases after it.
            ADD_FAILURE() << c.what << ": read " << dict.size() << " entries";
        } catch (const XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(LanguageXmlReader, ExternalEntitiesAreNeverFetched) {
    Gv::Tests::TempDir dir;
    // The file exists and its content is known, so a fetched entity would show up as this word.
    dir.Write("secret.txt", "SECRET");
    std::string xml = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + dir.File("secret.txt") +
                      "\">]><r><s key=\"a\">before &x; after</s></r>";
    try {
        StringsDict dict = LanguageXmlReader::ReadText(xml, "external.txt");
        ADD_FAILURE() << "read " << dict.size() << " entries";
    } catch (const XmlError& e) {
        // The error text is checked too, since a parser message can quote the input it stopped at.
        EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos) << e.what();
    }
}

// libxml2 writes some reports to stderr unless told otherwise; ours go to the error or the log.
TEST(LanguageXmlReader, LibraryReportsNeverReachStderr) {
    Gv::Tests::TempDir dir;
    Gv::Tests::TestEngine t(dir.path());
    Tools::Host::Bind(&t.engine());
    // Everything up to GetCapturedStderr is collected, so both the failing reads and the one that
    // only warns are covered.
    testing::internal::CaptureStderr();
    // Three ways for bytes to break their encoding: a declared UTF-16 that the text is not in, an
    // invalid pair after an ISO-2022-JP escape sequence, and, with nothing declared, the UTF-8
    // lead byte C3 followed by 28, which is no continuation byte.
    for (const char* xml :
         {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r>\xff</r>",
          "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><r>\x1b$B\xff\xff</r>", "<r>\xc3\x28</r>"})
        EXPECT_THROW(LanguageXmlReader::ReadText(xml, "encoding.txt"), XmlError);
    // A warning does not stop the reading; it reaches the log, naming the file and line.
    StringsDict dict = LanguageXmlReader::ReadText(
        "<?xml version=\"1.1\"?>\n<r xmlns=\"relative\">\n<s key=\"a\">v</s></r>", "warned.txt");
    EXPECT_EQ(dict, (StringsDict{{"a", "v"}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(t.log().Contains(Gv::LogLevel::Warning, "XML: warned.txt: line 2:"))
        << testing::PrintToString(t.log().Messages(Gv::LogLevel::Warning));
    // Host holds a plain pointer to the engine, so it is cleared before t goes out of scope.
    Tools::Host::Bind(nullptr);
}

TEST(XmlParserUtils, ReadsLocalResourcesOutsideFilesAndFloatAttributes) {
    Gv::Tests::TempDir dir;
    dir.Write("Data/level.txt", "<level speed=\"2.5\" />");
    dir.Write("outside.xml", "<level speed=\" -0.125 \" bad=\"fast\" big=\"1e300\" />");
    Gv::Tests::TestEngine t(dir.path());
    Tools::Host::Bind(&t.engine());

    // The flag selects the source: false takes a resource path without its extension, here finding
    // Data/level.txt, and true takes a file path.
    XmlReader local = XmlParserUtils::CreateReader("Data/level", false);
    // The first Read moves onto the level element; the attributes are read from there.
    ASSERT_TRUE(local.Read());
    float v = 0;
    XmlParserUtils::TryGetFloatValue(local, "speed", v);
    EXPECT_FLOAT_EQ(v, 2.5f);
    XmlParserUtils::TryGetFloatValue(local, "missing", v);
    // A missing attribute overwrites the 2.5 left from before with -1, so a caller cannot keep a
    // default in the variable.
    EXPECT_EQ(v, -1);

    XmlReader outside = XmlParserUtils::CreateReader(dir.File("outside.xml"), true);
    ASSERT_TRUE(outside.Read());
    XmlParserUtils::TryGetFloatValue(outside, "speed", v);
    // Blanks around the number are ignored.
    EXPECT_FLOAT_EQ(v, -0.125f);
    XmlParserUtils::TryGetFloatValue(outside, "big", v);
    // 1e300 is beyond the float range of about 3.4e38 and becomes infinity instead of an error,
    // unlike the text "fast" below.
    EXPECT_TRUE(std::isinf(v));
    EXPECT_THROW(XmlParserUtils::TryGetFloatValue(outside, "bad", v), XmlError);

    // A missing local resource gives a closed reader and a logged error, while a missing outside
    // file throws.
    XmlReader missing = XmlParserUtils::CreateReader("Data/none", false);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Read());
    EXPECT_EQ(t.log().Messages(Gv::LogLevel::Error).back(), "Can't load local resource from Data/none");
    EXPECT_THROW(XmlParserUtils::CreateReader(dir.File("none.xml"), true), XmlError);
    EXPECT_THROW(XmlParserUtils::CreateReader("http://example.com/level.xml", true), XmlError);
    Tools::Host::Bind(nullptr);
}

}  // namespace
}  // namespace Quillfern::Lang
