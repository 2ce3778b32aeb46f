#include "core/common/xml_file.h"

#include <fstream>
#include <memory>

namespace mosaicor {

namespace {

struct PugiFree {
    void operator()(char* bytes) const { pugi::get_memory_deallocation_function()(bytes); }
};

XmlLoad failed(XmlLoad::Status status, FileFault fault) { return {status, Fault::ofFile(std::move(fault))}; }

// An element holding only blanks keeps them, as typed.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

XmlLoad parsed(std::string_view name, const pugi::xml_parse_result& result, pugi::xml_document& document) {
    if (result) return {};
    document.reset(); // never leave a half-parsed tree for a caller to apply
    FileFault fault = FileFault::of(FileFault::What::Malformed, std::string(name), result.description());
    fault.offset = static_cast<std::size_t>(result.offset);
    return failed(XmlLoad::Status::Malformed, std::move(fault));
}

} // namespace

XmlLoad loadXmlFile(const std::filesystem::path& file, pugi::xml_document& document) {
    document.reset();
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status))
        return failed(XmlLoad::Status::Missing, FileFault::of(FileFault::What::NotFound, file.string()));
    if (!std::filesystem::is_regular_file(status))
        return failed(XmlLoad::Status::NotAFile, FileFault::of(FileFault::What::NotAFile, file.string()));

    // The bytes are read into a buffer the document then owns and parses in place, as
    // pugixml's own file loading does: a large table is not copied a second time.
    std::ifstream in(file, std::ios::binary);
    const auto size = std::filesystem::file_size(file, error);
    const std::size_t length = error ? 0 : static_cast<std::size_t>(size);
    // One byte more, so that an empty file gets a buffer too.
    std::unique_ptr<char, PugiFree> content(static_cast<char*>(pugi::get_memory_allocation_function()(length + 1)));
    if (!content) return failed(XmlLoad::Status::Unreadable, FileFault::of(FileFault::What::TooLarge, file.string()));
    if (!in || !in.read(content.get(), static_cast<std::streamsize>(length)))
        return failed(XmlLoad::Status::Unreadable, FileFault::of(FileFault::What::Unreadable, file.string()));

    return parsed(file.string(), document.load_buffer_inplace_own(content.release(), length, kParseOptions), document);
}

XmlLoad parseXmlText(std::string_view name, std::string_view text, pugi::xml_document& document) {
    document.reset();
    return parsed(name, document.load_buffer(text.data(), text.size(), kParseOptions), document);
}

} // namespace mosaicor
