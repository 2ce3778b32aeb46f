#pragma once

#include <string>
#include <string_view>

namespace mosaicor {

// The plain-text description files are built line by line: every line, empty ones too,
// ends in CR LF, and the bytes go out as they stand (no byte-order mark, no re-encoding).
class TextLines {
public:
    void line(std::string_view text) {
        text_ += text;
        text_ += "\r\n";
    }
    void blank() { text_ += "\r\n"; }

    const std::string& text() const { return text_; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

} // namespace mosaicor
