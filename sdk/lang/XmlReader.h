#pragma once
// A forward-only XML reader over libxml2's xmlTextReader, set up for data from outside: no network,
// and no document type declaration at all (refused with an error naming its line), so the only
// entities are the predefined ones and character references, decoded in text and attributes;
// libxml2's size and depth limits kept. Errors are thrown as XmlError naming the source and line;
// nothing libxml2 says reaches stderr.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quillfern::Lang {

/// Malformed or unreadable XML: the message names the source, the line and what is wrong.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Node kinds as the reader reports them (libxml2's xmlReaderTypes values).
enum class XmlNodeKind {
    None = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    EntityReference = 5,
    Entity = 6,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
    DocumentFragment = 11,
    Notation = 12,
    Whitespace = 13,
    SignificantWhitespace = 14,
    EndElement = 15,
    EndEntity = 16,
    XmlDeclaration = 17,
};

class XmlReader {
public:
    /// Largest document read, in bytes; a bigger one is refused with an XmlError.
    static constexpr size_t MaxDocumentBytes = 16u << 20;

    /// A reader over `text`, which it copies. `sourceName` names it in errors. Throws XmlError when
    /// the text is too large.
    static XmlReader FromText(std::string text, std::string sourceName);
    /// A reader over a local file (network addresses are refused). Throws XmlError when the file
    /// cannot be opened or is too large.
    static XmlReader FromFile(const std::string& path);
    /// A reader over nothing: Read() returns false at once.
    XmlReader();
    XmlReader(XmlReader&&) noexcept;
    XmlReader& operator=(XmlReader&&) noexcept;
    ~XmlReader();

    /// False for the reader over nothing.
    bool IsOpen() const;
    /// Moves to the next node in document order. False at the end of the document; throws XmlError
    /// on malformed input (the reader is then finished).
    bool Read();
    XmlNodeKind Kind() const;
    /// The element's (or node's) name.
    std::string Name() const;
    /// The node's text (text, CDATA, comment, whitespace); empty for elements.
    std::string Value() const;
    /// The current element's attribute, or nothing when it has none of that name.
    std::optional<std::string> GetAttribute(const std::string& name) const;
    /// A self-closing element (<a/>): no end tag follows.
    bool IsEmptyElement() const;
    /// The source name given at creation.
    const std::string& SourceName() const;
    /// Frees the reader; Read() returns false afterwards.
    void Close();

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Quillfern::Lang
