#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace mosaicor {

// Attribute or text values with the five characters XML reserves written as entities and
// the control characters XML cannot carry (all below 0x20 but tab, LF and CR) left out.
std::string escapeXml(std::string_view value);

struct XmlAttribute {
    std::string_view name;
    std::string value;
};
using XmlAttributes = std::initializer_list<XmlAttribute>;

// The description documents are built line by line so every byte is known: one element,
// closing tag or comment per line, a tab per nesting level, CR LF after every line.
class XmlLineWriter {
public:
    void declaration(std::string_view encoding);
    void comment(std::string_view text);
    // <name a="v"> and one level deeper.
    void open(std::string_view name, XmlAttributes attributes = {});
    void close(std::string_view name);
    // <name a="v"/>
    void empty(std::string_view name, XmlAttributes attributes);
    // <name>text</name>
    void textElement(std::string_view name, std::string_view text);
    // A line with nothing on it, not even indentation.
    void blankLine();

    const std::string& text() const { return text_; }

private:
    void startLine();
    void endLine();
    void tag(std::string_view name, XmlAttributes attributes);

    std::string text_;
    int depth_ = 0;
};

} // namespace mosaicor
