/*
 * Shared helpers for image tests: little-endian readers and slicers over byte spans, row builders,
 * and ImageProject. ImageProject writes project XML into a temporary directory and maps each file
 * to a ProjectFile path. ImageTest pairs such a project with an ImageCompiler. A test writes its
 * files first, then calls build or refused with a variant code and inspects the bank files by
 * name.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/image/image_input.h"

namespace mosaicor::testing {

// Puts the four bytes together low byte first, e.g. E8 03 00 00 gives 0x3E8 = 1000; offset + 3
// must lie inside the span.
inline std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}
// Two-byte form of le32, returned widened to 32 bits.
inline std::uint32_t le16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8;
}
// Copies count bytes from offset; std::span::subspan requires offset + count to stay within the
// span.
inline std::vector<std::uint8_t> slice(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    const auto part = bytes.subspan(offset, count);
    return {part.begin(), part.end()};
}
// Same range rule as slice, but returns the bytes as characters and does not stop at a zero byte.
inline std::string textAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    const auto part = bytes.subspan(offset, count);
    return {part.begin(), part.end()};
}

// A table row from attribute pairs, in the order given.
inline RowAttributes row(RowAttributes attributes) { return attributes; }

} // namespace mosaicor::testing

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "core/common/fault.h"
#include "core/image/image_compiler.h"
#include "temp_dir.h"

namespace mosaicor::testing {

using Attributes = RowAttributes;

// A project directory with hand-written project files, as a user's would be.
class ImageProject {
public:
    // dir_ is already set here because members are initialized before the constructor body runs;
    // the bin subdirectory is created next to the files.
    ImageProject() { std::filesystem::create_directories(dir_ / "bin"); }

    std::filesystem::path path(const char* name) const { return dir_ / name; }
    std::filesystem::path bin() const { return dir_ / "bin"; }

    // Each pair becomes a child element of Par_Gen with the value as its text, not as an
    // attribute.
    void writeParGen(const Attributes& elements) {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("Par_Gen");
        for (const auto& [name, text] : elements) root.append_child(name.c_str()).text().set(text.c_str());
        save(document, "ParGen.xml");
    }

    // Sections in the order given, each with its rows.
    void writeTable(const char* file, const char* rootName,
                    const std::vector<std::pair<std::string, std::vector<Attributes>>>& sections) {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child(rootName);
        for (const auto& [name, rows] : sections) {
            pugi::xml_node section = root.append_child(name.c_str());
            for (const Attributes& attributes : rows) {
                pugi::xml_node row = section.append_child("row");
                // Attributes are appended in the pair order, so the saved row matches the given
                // list.
                for (const auto& [attribute, value] : attributes)
                    row.append_attribute(attribute.c_str()) = value.c_str();
            }
        }
        save(document, file);
    }

    // A file whose "row" elements stand directly under the root.
    void writeRows(const char* file, const char* rootName, const std::vector<Attributes>& rows) {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child(rootName);
        // A comment node comes before the rows, so the rows are not the root's only children.
        root.append_child(pugi::node_comment).set_value("SW_VERSION = 1.000");
        for (const Attributes& attributes : rows) {
            pugi::xml_node row = root.append_child("row");
            for (const auto& [attribute, value] : attributes) row.append_attribute(attribute.c_str()) = value.c_str();
        }
        save(document, file);
    }

    void writeAccess(const std::vector<Attributes>& readRows, const std::vector<Attributes>& writeRows) {
        writeTable("ModbusM_SetAccess.xml", "ModbusM_SetAccess",
                   {{"Modbus_Read", readRows}, {"Modbus_Write", writeRows}});
    }

    void writeTrap(const std::vector<Attributes>& readRows, const std::vector<Attributes>& writeRows) {
        writeTable("SNMP_Trap.xml", "SNMP_Trap", {{"SNMP_Trap_Read", readRows}, {"SNMP_Trap_Write", writeRows}});
    }

    void writeTcpAccess(const std::vector<Attributes>& readRows, const std::vector<Attributes>& writeRows) {
        // Here the root element name differs from the file name, unlike the other table files.
        writeTable("ModbusTCPM_SetAccess.xml", "PROFINET_Master_to_Modbus_TCP_Master",
                   {{"Modbus_Read", readRows}, {"Modbus_Write", writeRows}});
    }

    // A file as written by hand: saved as it stands.
    void writeText(const char* file, const std::string& text) const {
        // Binary mode writes the text byte for byte, with no newline translation.
        std::ofstream(path(file), std::ios::binary) << text;
    }

    // Maps all eight project files whatever the variant; files never written do not exist on disk.
    ProjectPaths paths() const {
        return {{ProjectFile::ParGen, path("ParGen.xml")},
                {ProjectFile::ModbusMSetAccess, path("ModbusM_SetAccess.xml")},
                {ProjectFile::SnmpTrap, path("SNMP_Trap.xml")},
                {ProjectFile::ModbusTcpMSetAccess, path("ModbusTCPM_SetAccess.xml")},
                {ProjectFile::DNetMNet, path("DNETM_Net.xml")},
                {ProjectFile::DNetMDefOff, path("DNETM_DefOff.xml")},
                {ProjectFile::DmxDefaultValues, path("DMX_Default_Values.xml")},
                {ProjectFile::MBus, path("M_Bus.xml")}};
    }

    // Every project file of the variant, as Set_Files names them.
    ProjectPaths paths(const Variant& variant) const {
        // Holds only the variant's own files, named by projectFileName.
        ProjectPaths files;
        for (ProjectFile file : variant.projectFiles()) files[file] = dir_ / std::string(projectFileName(file));
        return files;
    }

private:
    void save(const pugi::xml_document& document, const char* file) const {
        // format_raw with format_no_declaration saves without indentation, line breaks or an XML
        // declaration.
        document.save_file(path(file).c_str(), "", pugi::format_raw | pugi::format_no_declaration);
    }

    // temp_ must stay declared before dir_: members are initialized in declaration order, and dir_
    // reads temp_.path().
    TempDir temp_;
    std::filesystem::path dir_ = temp_.path();
};

// Sets or adds an attribute of a row.
inline Attributes with(Attributes row, const std::string& name, const std::string& value) {
    // Replaces only the first matching attribute and returns at once; when nothing matches, the
    // pair is appended at the end.
    for (auto& [attribute, text] : row)
        if (attribute == name) {
            text = value;
            return row;
        }
    row.emplace_back(name, value);
    return row;
}
inline Attributes without(Attributes row, const std::string& name) {
    // Removes every attribute with that name, not just the first.
    std::erase_if(row, [&](const auto& attribute) { return attribute.first == name; });
    return row;
}

// A read and a write row as the table window saves them.
inline Attributes readRow(int slave = 1, int position = 0) {
    // Only the slave and position vary; every other value is fixed.
    return {{"Enable", "Y"},
            {"Slave_ID", std::to_string(slave)},
            {"Type", "Holding Register"},
            {"Address", "0"},
            {"NPoint", "1"},
            {"PollTime", "100"},
            {"MaxError", "10"},
            {"Position", std::to_string(position)},
            {"Bit", "0"},
            {"Swap", "N"},
            {"Swap_Word", "N"},
            {"Format_SNMP", "Byte"}};
}
inline Attributes writeRow(int slave = 1, int position = 0) {
    // Unlike readRow, this also carries OnChange and Force_F16.
    return {{"Enable", "Y"},
            {"Slave_ID", std::to_string(slave)},
            {"Type", "Holding Register"},
            {"Address", "0"},
            {"NPoint", "1"},
            {"PollTime", "100"},
            {"OnChange", "N"},
            {"MaxError", "10"},
            {"Position", std::to_string(position)},
            {"Bit", "0"},
            {"Swap", "N"},
            {"Swap_Word", "N"},
            {"Format_SNMP", "Byte"},
            {"Force_F16", "N"}};
}

// The files of a successful build by name.
inline std::map<std::string, std::vector<std::uint8_t>> bankFiles(const ImageCompiler& compiler) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    // A later file with the same name replaces an earlier one in the map.
    for (const BankContent& content : compiler.bankFiles())
        files[std::string(content.name)] = {content.bytes.begin(), content.bytes.end()};
    return files;
}

// A project and a compiler that builds a variant from the project's files, as Set_Files names them.
class ImageTest : public ::testing::Test {
protected:
    // The files of the build; a refused build fails the test.
    std::map<std::string, std::vector<std::uint8_t>> build(int code) {
        // Uses EXPECT rather than ASSERT, so a refused build is reported but whatever files the
        // compiler holds are still returned.
        const auto failure = refused(code);
        EXPECT_FALSE(failure) << (failure ? describe(*failure) : "");
        return bankFiles(compiler);
    }
    std::optional<BuildFailure> refused(int code) {
        // Dereferences the result of fromCode, so the code must be one that fromCode knows.
        const Variant variant = *Variant::fromCode(code);
        return compiler.buildImage(variant, project.paths(variant));
    }

    ImageProject project;
    ImageCompiler compiler;
};

} // namespace mosaicor::testing
