/*
 * Writes XML text line by line into one string: open and close move a nesting depth that startLine
 * turns into leading tabs. Every public method but blankLine starts a line, and each one ends its
 * line with CR LF, so callers must pair each open with a close of the same name.
 */
#include "core/descr/gsdml_lines.h"

namespace mosaicor {

std::string escapeXml(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            // The other control characters have no form at all in an XML 1.0 document.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            escaped += c;
        }
    }
    return escaped;
}

void XmlLineWriter::startLine() { text_.append(static_cast<std::size_t>(depth_), '\t'); }

void XmlLineWriter::endLine() { text_ += "\r\n"; }

// Leaves the tag unclosed so open can add > and empty can add />.
void XmlLineWriter::tag(std::string_view name, XmlAttributes attributes) {
    text_ += '<';
    text_ += name;
    for (const XmlAttribute& attribute : attributes) {
        text_ += ' ';
        text_ += attribute.name;
        text_ += "=\"";
        text_ += escapeXml(attribute.value);
        text_ += '"';
    }
}

void XmlLineWriter::declaration(std::string_view encoding) {
    startLine();
    text_ += "<?xml version=\"1.0\" encoding=\"";
    text_ += encoding;
    text_ += "\"?>";
    endLine();
}

void XmlLineWriter::comment(std::string_view text) {
    startLine();
    text_ += "<!--";
    // Comment text is written without escaping, unlike attribute and element text.
    text_ += text;
    text_ += "-->";
    endLine();
}

void XmlLineWriter::open(std::string_view name, XmlAttributes attributes) {
    startLine();
    tag(name, attributes);
    text_ += '>';
    endLine();
    ++depth_;
}

void XmlLineWriter::close(std::string_view name) {
    // Depth drops before the indent so the closing tag lines up with its opening tag.
    --depth_;
    startLine();
    text_ += "</";
    text_ += name;
    text_ += '>';
    endLine();
}

void XmlLineWriter::empty(std::string_view name, XmlAttributes attributes) {
    startLine();
    tag(name, attributes);
    text_ += "/>";
    endLine();
}

void XmlLineWriter::textElement(std::string_view name, std::string_view text) {
    startLine();
    text_ += '<';
    text_ += name;
    text_ += '>';
    text_ += escapeXml(text);
    text_ += "</";
    text_ += name;
    text_ += '>';
    endLine();
}

void XmlLineWriter::blankLine() { endLine(); }

} // namespace mosaicor
