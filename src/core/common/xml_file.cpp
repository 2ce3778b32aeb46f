#include "core/common/xml_file.h"

#include <memory>

#include "core/common/user_file.h"

namespace mosaicor {

namespace {

struct PugiFree {
    void operator()(char* bytes) const { pugi::get_memory_deallocation_function()(bytes); }
};

XmlLoad failed(XmlLoad::Status status, FileFault fault) { return {status, Fault::ofFile(std::move(fault))}; }

// An element holding only blanks keeps them, as typed.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// `text` is the parsed text as the user's editor shows it, to name the line and column.
XmlLoad parsed(std::string_view name, const pugi::xml_parse_result& result, pugi::xml_document& document,
               std::optional<std::string_view> text) {
    if (result) return {};
    document.reset(); // never leave a half-parsed tree for a caller to apply
    FileFault fault = FileFault::of(FileFault::What::Malformed, std::string(name), result.description());
    fault.offset = static_cast<std::size_t>(result.offset);
    if (text) fault.position = textPosition(*text, *fault.offset);
    return failed(XmlLoad::Status::Malformed, std::move(fault));
}

// The file as it stands, read again: an in-place parse has changed the buffer it read.
std::optional<std::string> reread(const std::filesystem::path& file) {
    UserFile opened(file, kMaxXmlFileSize);
    if (opened.fault()) return std::nullopt;
    std::string text(opened.size(), '\0');
    if (opened.read(text.data())) return std::nullopt;
    return text;
}

} // namespace

XmlLoad loadXmlFile(const std::filesystem::path& file, pugi::xml_document& document) {
    document.reset();
    UserFile opened(file, kMaxXmlFileSize);
    if (opened.missing()) return failed(XmlLoad::Status::Missing, *opened.fault());
    if (opened.fault())
        return failed(opened.fault()->what == FileFault::What::NotAFile ? XmlLoad::Status::NotAFile
                                                                        : XmlLoad::Status::Unreadable,
                      *opened.fault());

    // The bytes are read into a buffer the document then owns and parses in place, as
    // pugixml's own file loading does: a large table is not copied a second time.
    const std::size_t length = opened.size();
    // One byte more, so that an empty file gets a buffer too.
    std::unique_ptr<char, PugiFree> content(static_cast<char*>(pugi::get_memory_allocation_function()(length + 1)));
    if (!content) return failed(XmlLoad::Status::Unreadable, FileFault::of(FileFault::What::TooLarge, file.string()));
    if (auto fault = opened.read(content.get())) return failed(XmlLoad::Status::Unreadable, std::move(*fault));

    const pugi::xml_parse_result result = document.load_buffer_inplace_own(content.release(), length, kParseOptions);
    if (result) return {};
    const std::optional<std::string> text = reread(file);
    return parsed(file.string(), result, document, text ? std::optional<std::string_view>(*text) : std::nullopt);
}

XmlLoad parseXmlText(std::string_view name, std::string_view text, pugi::xml_document& document) {
    document.reset();
    return parsed(name, document.load_buffer(text.data(), text.size(), kParseOptions), document, text);
}

std::optional<BuildFailure> xmlLoadFailure(const std::filesystem::path& file, const XmlLoad& load) {
    if (load.ok() || load.missing()) return std::nullopt;
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::Unreadable;
    failure.file = file.filename().string();
    failure.cause = load.fault->file;
    return failure;
}

} // namespace mosaicor
