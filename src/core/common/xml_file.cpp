#include "core/common/xml_file.h"

#include <fstream>
#include <memory>

namespace mosaicor {

namespace {

struct PugiFree {
    void operator()(char* bytes) const { pugi::get_memory_deallocation_function()(bytes); }
};

// An element holding only blanks keeps them, as typed.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

XmlLoad parsed(std::string_view name, const pugi::xml_parse_result& result, pugi::xml_document& document) {
    if (result) return {};
    document.reset(); // never leave a half-parsed tree for a caller to apply
    return {XmlLoad::Status::Malformed,
            std::string(name) + ": " + result.description() + " at offset " + std::to_string(result.offset)};
}

} // namespace

XmlLoad loadXmlFile(const std::filesystem::path& file, pugi::xml_document& document) {
    document.reset();
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) return {XmlLoad::Status::Missing, file.string() + ": file not found"};
    if (!std::filesystem::is_regular_file(status))
        return {XmlLoad::Status::NotAFile, file.string() + ": not a regular file"};

    // The bytes are read into a buffer the document then owns and parses in place, as
    // pugixml's own file loading does: a large table is not copied a second time.
    std::ifstream in(file, std::ios::binary);
    const auto size = std::filesystem::file_size(file, error);
    const std::size_t length = error ? 0 : static_cast<std::size_t>(size);
    // One byte more, so that an empty file gets a buffer too.
    std::unique_ptr<char, PugiFree> content(static_cast<char*>(pugi::get_memory_allocation_function()(length + 1)));
    if (!content) return {XmlLoad::Status::Unreadable, file.string() + ": too large to be read"};
    if (!in || !in.read(content.get(), static_cast<std::streamsize>(length)))
        return {XmlLoad::Status::Unreadable, file.string() + ": cannot be read"};

    return parsed(file.string(), document.load_buffer_inplace_own(content.release(), length, kParseOptions), document);
}

XmlLoad parseXmlText(std::string_view name, std::string_view text, pugi::xml_document& document) {
    document.reset();
    return parsed(name, document.load_buffer(text.data(), text.size(), kParseOptions), document);
}

} // namespace mosaicor
