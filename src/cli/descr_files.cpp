/*
 * Checks which network description files a variant offers and writes the requested one from a
 * project's files. `missingDescrFile` decides from the variant alone and explains a missing kind.
 * `writeDescrFile` picks the target path, uses the project directory with a per-kind default name
 * when none is chosen, and passes the project's table files to the matching writer. It returns the
 * path together with any fault, so callers ask `missingDescrFile` first.
 */
#include "cli/descr_files.h"

#include "core/descr/eds.h"
#include "core/descr/gsd.h"
#include "core/descr/gsdml.h"
#include "core/descr/gsdml_file_name.h"
#include "core/descr/gsdml_inputs.h"
#include "core/descr/gsdml_members.h"
#include "core/descr/mib.h"
#include "core/project/project.h"

namespace mosaicor {

// Only a kind the variant lacks sets `name`, so a kind it has leaves it null and the result is
// empty.
std::optional<std::string> missingDescrFile(Variant variant, DescrFile kind) {
    const char* name = nullptr;
    switch (kind) {
    case DescrFile::Gsdml:
        if (!gsdmlMember(variant)) name = "PROFINET GSDML";
        break;
    case DescrFile::Gsd:
        if (!hasGsdStep(variant)) name = "PROFIBUS GSD";
        break;
    case DescrFile::Eds:
        if (!variant.is(Family::CanOpen)) name = "CANopen EDS";
        break;
    case DescrFile::Mib:
        if (!variant.hasSnmpSteps()) name = "SNMP MIB";
        break;
    }
    // For example, code 25 with tool code TX-225 asking for an EDS gives "variant 25 (TX-225) has
    // no CANopen EDS file".
    if (!name) return std::nullopt;
    return "variant " + std::to_string(variant.code()) + " (" + std::string(variant.info().toolCode) + ") has no " +
           name + " file";
}

DescrWrite writeDescrFile(const Project& project, DescrFile kind, const std::optional<std::filesystem::path>& chosen,
                          std::string_view gsdmlUserPart) {
    const Variant variant = project.variant;
    DescrWrite result;
    switch (kind) {
    case DescrFile::Gsdml: {
        // For GSDML, `chosen` is a folder: the file name joins the variant's prefix, the user part
        // and a suffix built from programStartDate().
        const std::string name = gsdmlFileName(gsdmlPrefix(variant), gsdmlUserPart, gsdmlSuffix(programStartDate()));
        result.target = chosen.value_or(project.directory) / name;
        result.fault = writeGsdml(variant, gsdmlSources(project), result.target).fault;
        break;
    }
    case DescrFile::Gsd: {
        // For GSD, `chosen` or the project directory plus the device code is passed through
        // gsdTarget to give the final path.
        result.target = gsdTarget(chosen.value_or(project.directory / std::string(variant.info().deviceCode)));
        const GsdLengthRead read = readGsdLengths(variant, project.file(ProjectFile::ParGen));
        // A fault reading the lengths from ParGen takes precedence, and then no GSD is written.
        result.fault = read.fault ? read.fault : writeGsd(variant, read.lengths, result.target);
        break;
    }
    case DescrFile::Eds:
        result.target = edsTarget(chosen.value_or(project.directory / std::string(edsFileName(variant))));
        result.fault = writeEds(variant, project.file(ProjectFile::PdoCanOpen),
                                project.file(ProjectFile::SdoServerCanOpen), result.target, localEdsStamp);
        break;
    case DescrFile::Mib:
        // Without `chosen`, the MIB's base name is "GATEWAY" in the project directory, passed
        // through mibTarget.
        result.target = mibTarget(chosen.value_or(project.directory / "GATEWAY"));
        result.fault = writeMib(variant, project.file(ProjectFile::SnmpTrap), result.target);
        break;
    }
    return result;
}

} // namespace mosaicor
