#include "core/common/xml_file.h"

#include <fstream>

namespace mosaicor {

XmlLoad loadXmlFile(const std::filesystem::path& file, pugi::xml_document& document) {
    document.reset();
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) return {XmlLoad::Status::Missing, file.string() + ": file not found"};
    if (!std::filesystem::is_regular_file(status))
        return {XmlLoad::Status::NotAFile, file.string() + ": not a regular file"};

    std::ifstream in(file, std::ios::binary);
    const auto size = std::filesystem::file_size(file, error);
    std::string content(error ? 0 : size, '\0');
    if (!in || !in.read(content.data(), static_cast<std::streamsize>(content.size())))
        return {XmlLoad::Status::Unreadable, file.string() + ": cannot be read"};

    // An element holding only blanks keeps them, as typed.
    const pugi::xml_parse_result parsed =
        document.load_buffer(content.data(), content.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        document.reset(); // never leave a half-parsed tree for a caller to apply
        return {XmlLoad::Status::Malformed,
                file.string() + ": " + parsed.description() + " at offset " + std::to_string(parsed.offset)};
    }
    return {};
}

} // namespace mosaicor
