/*
 * Gathers what a GSDML document needs from the project's files: gsdmlSources picks the files for
 * the variant's member, then readGsdmlInputs reads the ParGen parameters, the frame tables or
 * both, as the member's rules ask. Missing files and elements fall back to the member's defaults
 * or to 1. Only an existing file that cannot be read returns a fault, and the first one found ends
 * the read.
 */
#include "core/descr/gsdml_inputs.h"

#include <limits>

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"
#include "core/params/pargen.h"
#include "core/project/project.h"
#include "core/tables/grid.h"

namespace mosaicor {
namespace {

constexpr int kFrameBytes = 8; // a frame row whose byte count cannot be read

// A decimal integer only: hexadecimal, a plus sign or blanks give the default, as does a
// missing element.
std::int32_t lengthOr(const ParameterTexts& parGen, std::string_view element, std::int32_t fallback) {
    const auto text = parGen.text(element);
    if (!text) return fallback;
    // The sign is split off here because the parse takes digits only: "-12" parses "12" and gives
    // -12.
    const bool negative = !text->empty() && text->front() == '-';
    const auto magnitude = parseDecimal32(text->substr(negative ? 1 : 0));
    if (!magnitude) return fallback;
    return negative ? -*magnitude : *magnitude;
}

// The TP_NByte of every row of a frame table, 8 for a row where it is not a number.
// Summed wide so that a hand-made file cannot overflow; a table that adds up to 0 gives 1.
struct FrameSum {
    std::int32_t bytes = 0;
    std::optional<Fault> fault;
};

FrameSum frameSum(const std::filesystem::path& file) {
    // An empty path and a missing file count like an empty table and give 1.
    if (file.empty()) return {1, {}};
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(file, document);
    if (load.missing()) return {1, {}};
    if (!load.ok()) return {0, load.fault};
    std::int64_t total = 0;
    for (const pugi::xml_node row : document.document_element().children()) {
        if (row.type() != pugi::node_element) continue;
        // Text, comment and other non-element children are skipped above; here a row without a
        // number counts 8, so rows 4, "x" and 6 total 18.
        total += parseInt32(row.attribute("TP_NByte").value()).value_or(kFrameBytes);
    }
    if (total == 0) return {1, {}};
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    // The 64-bit total is clamped into the 32-bit range rather than wrapping around.
    return {static_cast<std::int32_t>(total > kMax ? kMax : (total < kMin ? kMin : total)), {}};
}

// A Fixed member with frame-table lengths, such as code 14, reads no ParGen file at all.
bool readsParGen(const GsdmlMember& member) {
    return member.station != StationRule::Fixed || member.lengths == LengthRule::ParGen ||
           member.lengths == LengthRule::MBus || member.lengths == LengthRule::Dmx;
}

std::string stationName(const GsdmlMember& member, const std::string& stored) {
    switch (member.station) {
    case StationRule::Fixed:
        return "SERIAL";
    case StationRule::Read:
        return trimBlanks(stored).empty() ? "SERIAL" : stored;
    case StationRule::ReadMBus:
        return trimBlanks(stored).empty() ? "devicefl" : stored;
    // Unlike the two rules above, a name of blanks only is kept here; just an empty one gets the
    // default.
    case StationRule::ReadModbusSlave:
        return stored.empty() ? "gx-205" : stored;
    }
    return stored;
}

} // namespace

GsdmlSources gsdmlSources(const Project& project) {
    GsdmlSources sources{project.file(ProjectFile::ParGen), {}, {}};
    const GsdmlMember* member = gsdmlMember(project.variant);
    // Other members leave both frame paths empty, which only frame-table rules would read.
    if (member && member->lengths == LengthRule::J1939) {
        sources.receiveFrames = project.file(ProjectFile::J1939RecFrames);
        sources.sendFrames = project.file(ProjectFile::J1939SendFrames);
    } else if (member && member->lengths == LengthRule::Nmea2000) {
        sources.receiveFrames = project.file(ProjectFile::NmeaRecFrames);
        sources.sendFrames = project.file(ProjectFile::NmeaSendFrames);
    }
    return sources;
}

GsdmlInputRead readGsdmlInputs(const GsdmlMember& member, const GsdmlSources& sources) {
    GsdmlInputRead read;
    // The member's defaults for a missing element are its own, not the window's.
    ParameterTexts parGen = ParameterTexts::absent();
    if (readsParGen(member)) {
        ParGenReadResult parameters = readParGen(sources.parGen, *Variant::fromCode(member.code));
        if (parameters.fault) {
            read.fault = std::move(parameters.fault);
            return read;
        }
        parGen = std::move(parameters.stored);
    }
    GsdmlInputs& inputs = read.inputs;
    inputs.stationName = stationName(member, std::string(parGen.text("PROFINET_NAME_STA").value_or("")));

    switch (member.lengths) {
    case LengthRule::ParGen:
        inputs.inputLength = lengthOr(parGen, member.inputElement, member.defaultLength);
        inputs.outputLength = lengthOr(parGen, member.outputElement, member.defaultLength);
        break;
    case LengthRule::MBus:
        // Without a ParGen file the input length is 1 rather than the member's default; with one,
        // a missing element gives the default and a 0 is raised to 1.
        inputs.inputLength = parGen.exists() ? lengthOr(parGen, member.inputElement, member.defaultLength) : 1;
        if (inputs.inputLength == 0) inputs.inputLength = 1;
        inputs.outputLength = 4;
        break;
    case LengthRule::Dmx:
        // A DMX_TYPE of "0" takes the input length from PROFINET_NB_OUT; any other value, or none,
        // takes the output length from PROFINET_NB_IN, and the other side is 1.
        if (parGen.text("DMX_TYPE") == "0") {
            inputs.inputLength = lengthOr(parGen, "PROFINET_NB_OUT", member.defaultLength);
            inputs.outputLength = 1;
        } else {
            inputs.inputLength = 1;
            inputs.outputLength = lengthOr(parGen, "PROFINET_NB_IN", member.defaultLength);
        }
        break;
    case LengthRule::J1939:
    case LengthRule::Nmea2000: {
        // Transport-protocol and fast-packet rows whose byte count cannot be read count 8 like
        // the others, so both tables follow one rule.
        FrameSum received = frameSum(sources.receiveFrames);
        if (received.fault) {
            read.fault = std::move(received.fault);
            return read;
        }
        // The send table is read only after the receive table succeeded, so a fault in both
        // reports the receive one.
        FrameSum sent = frameSum(sources.sendFrames);
        if (sent.fault) {
            read.fault = std::move(sent.fault);
            return read;
        }
        inputs.inputLength = received.bytes;
        inputs.outputLength = sent.bytes;
        break;
    }
    }
    return read;
}

} // namespace mosaicor
