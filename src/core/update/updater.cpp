/*
 * Drives a device update for a project, from the bank files built before the update window to the
 * updater started at the end. executeUpdate chooses by variant. Command-line variants get their
 * parameters and argument list. The others first get a job file, written with the SNMP map type
 * read fresh from the project. In both cases the updater is then looked up in the program
 * directory and run through the injected starter, whose wait result becomes the run's outcome.
 */
#include "core/update/updater.h"

#include "core/image/image_compiler.h"
#include "core/project/program_dirs.h"
#include "core/project/project.h"

namespace mosaicor {

// A build failure yields its fault and opens the window only for the NotAvailable kind. A failed
// bank write always keeps it closed. Success returns no fault, with openWindow left at its default
// true.
BankBuild buildBankFiles(const Project& project) {
    ImageCompiler compiler;
    if (const auto failure = compiler.buildImage(project.variant, project.files))
        return {toFault(*failure), failure->kind == BuildFailure::Kind::NotAvailable};
    if (const BankWrite write = compiler.writeBankFiles(project.binDirectory()); write.failure)
        return {toFault(*write.failure), false};
    return {};
}

// The OEM check comes first, so an OEM variant uses its own updater whatever its job kind. A
// command-line variant's name adds its code to 200, e.g. code 7 gives TCP_207_Update.exe.
std::string updaterProgramName(const Variant& variant) {
    if (variant.isOem()) return std::string(variant.info().oemUpdater);
    if (updateJob(variant) == UpdateJob::CommandLine)
        return "TCP_" + std::to_string(200 + variant.code()) + "_Update.exe";
    return "Ethernet_Update.exe";
}

std::vector<std::filesystem::path> updaterCandidates(const std::filesystem::path& programDirectory,
                                                     const std::string& programName) {
    std::vector<std::filesystem::path> candidates;
    const std::filesystem::path documented = programDirectory / programName;
    // Only a name ending in .exe gets its stem tried first: Ethernet_Update.exe yields
    // dir/Ethernet_Update, then dir/Ethernet_Update.exe. Any other name yields a single candidate.
    if (documented.extension() == ".exe") candidates.push_back(programDirectory / documented.stem());
    candidates.push_back(documented);
    return candidates;
}

std::optional<std::filesystem::path> resolveUpdater(const std::filesystem::path& programDirectory,
                                                    const std::string& programName) {
    for (const auto& candidate : updaterCandidates(programDirectory, programName)) {
        // The error_code overload makes an unreadable or absent path count as not found instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

UpdateRequest updateRequest(const Project& project, const ProgramDirs& dirs, const std::array<std::string, 4>& address,
                            const UpdateChoices& choices) {
    UpdateRequest request;
    request.address = address;
    request.choices = choices;
    request.programDirectory = dirs.program;
    request.masterDirectory = dirs.master;
    request.projectDirectory = project.directory;
    return request;
}

namespace {

UpdateRequest withMapType(const Project& project, const UpdateRequest& request) {
    UpdateRequest job = request;
    // Read just before the job is written, so a change made since the window opened counts.
    if (readsMapTypeSnmp(project.variant))
        job.mapTypeSnmp = Get_Map_Type_SNMP(project.variant, project.file(ProjectFile::ParGen));
    return job;
}

} // namespace

std::string updateJobText(const Project& project, const UpdateRequest& request) {
    return jobFileText(project.variant, withMapType(project, request));
}

SaveResult writeUpdateJob(const Project& project, const UpdateRequest& request) {
    return writeJobFile(request.programDirectory, project.variant, withMapType(project, request));
}

UpdaterRun executeUpdate(const Project& project, const UpdateRequest& request, const ProgramStarter& start) {
    const Variant variant = project.variant;
    UpdaterRun run;
    const std::string programName = updaterProgramName(variant);
    // Parameters and arguments are filled only here, so job-file variants start their updater with
    // an empty argument list.
    if (updateJob(variant) == UpdateJob::CommandLine) {
        run.parameters = updaterCommandLine(variant, request);
        run.arguments = updaterArguments(variant, request);
    } else {
        if (const SaveResult saved = writeUpdateJob(project, request); !saved) {
            run.outcome = UpdaterRun::Outcome::JobNotSaved;
            run.fault = saved.fault;
            return run;
        }
    }
    const auto program = resolveUpdater(request.programDirectory, programName);
    if (!program) {
        run.outcome = UpdaterRun::Outcome::Missing;
        // Reports the first name looked for, which is the stem form when the name ends in .exe.
        run.program = updaterCandidates(request.programDirectory, programName).front();
        return run;
    }
    run.program = *program;
    switch (start(*program, run.arguments, false)) {
    case ProgramWait::NotStarted:
        run.outcome = UpdaterRun::Outcome::NotStarted;
        break;
    case ProgramWait::Ended:
        run.outcome = UpdaterRun::Outcome::Ended;
        break;
    case ProgramWait::TimedOut:
        run.outcome = UpdaterRun::Outcome::TimedOut;
        break;
    }
    return run;
}

} // namespace mosaicor
