/*
 * Implements the build and image commands of the command-line tool. buildProject needs an open
 * project, optionally runs the project check, then has a BankBuilder compile the image and, when
 * writing, put the bank files into the bin directory, listing each bank with its size.
 * runImageCommand routes to explain, which prints each section's fields and Block_Sum verdict, or
 * diff, which prints changed fields and unnamed byte ranges between two bank files. Faults and
 * usage go to err.
 */
#include "cli/build_cmd.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/check_cmd.h"
#include "core/common/checksum.h"
#include "core/common/user_file.h"
#include "core/image/bank_diff.h"
#include "core/image/bank_explain.h"
#include "core/image/image_compiler.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"

namespace mosaicor {

BankBuilder::BankBuilder() : compiler_(std::make_unique<ImageCompiler>()) {}

// Defaulted in this file, where ImageCompiler is a complete type, as destroying the unique_ptr
// requires.
BankBuilder::~BankBuilder() = default;

BuiltBanks BankBuilder::build(const Project& project, bool write) {
    BuiltBanks result;
    // A build failure returns before any write, so the bin directory is untouched and banks stay
    // empty.
    if (const auto failure = compiler_->buildImage(project.variant, project.files)) {
        result.fault = toFault(*failure);
        return result;
    }
    // The files are replaced as one set: all of them are written, or none.
    if (write)
        if (const BankWrite bankWrite = compiler_->writeBankFiles(project.binDirectory()); bankWrite.failure) {
            result.fault = toFault(*bankWrite.failure);
            return result;
        }
    // Reached only when the build and any write succeeded; sizes and checksums come from the
    // compiler's in-memory contents, so a dry run lists the same banks a write would make.
    for (const BankContent& bank : compiler_->bankFiles())
        result.banks.push_back({std::string(bank.name), bank.bytes.size(), crc32(bank.bytes)});
    return result;
}

int buildProject(Shell& shell, const LanguageTable& texts, const BuildOptions& options, std::ostream& out,
                 std::ostream& err) {
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    if (options.check && refusedByCheck(shell, texts, err)) return 1;
    // A fresh builder per call; its compiler buffers are not kept between commands.
    const BuiltBanks build = BankBuilder().build(shell.project(), options.write);
    // On a fault build returns before filling banks, so this prints nothing then.
    for (const BuiltBank& bank : build.banks)
        out << (options.write ? "" : "would write ") << (shell.binDirectory() / bank.name).string() << ": " << bank.size
            << " bytes\n";
    if (build.fault) {
        err << renderFault(*build.fault, texts) << '\n';
        return 1;
    }
    return 0;
}

// Each argument must be exactly "--no-check", repeats allowed; anything else prints usage and
// returns 2. The write option is never cleared here.
int runBuildCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    BuildOptions options;
    for (const std::string& arg : args) {
        if (arg != "--no-check") {
            err << "usage: mosaicor-cli " << kBuildUsage << '\n';
            return 2;
        }
        options.check = false;
    }
    return buildProject(shell, texts, options, out, err);
}

namespace {

// Prints why the file could not be read and returns nullopt, so callers only pick the status.
std::optional<std::vector<std::uint8_t>> readBank(const std::filesystem::path& file, std::ostream& err) {
    BankFileRead read = readBankFile(file);
    if (read.fault) {
        err << "mosaicor-cli: " << file.string() << " is not a readable bank file (" << describe(*read.fault) << ")\n";
        return std::nullopt;
    }
    return std::move(read.bytes);
}

int explainImage(const Shell& shell, const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const auto bytes = readBank(file, err);
    if (!bytes) return 1;
    const BankExplanation explanation = explainBankFile(shell.variant(), file.filename().string(), *bytes);
    if (explanation.failure) {
        err << describe(*explanation.failure) << '\n';
        return 1;
    }
    // Sections without a Block_Sum count as matching through value_or(true); any mismatch makes
    // the status 1.
    bool sumsMatch = true;
    for (const ExplainedSection& section : explanation.sections) {
        out << section.name << " at " << section.offset << ", " << section.size << " bytes";
        if (section.sumMatches) out << (*section.sumMatches ? ", Block_Sum ok" : ", Block_Sum DOES NOT MATCH");
        out << '\n';
        sumsMatch = sumsMatch && section.sumMatches.value_or(true);
        for (const ExplainedField& field : section.fields)
            out << "  " << field.offset << " " << field.name << ": " << field.value << '\n';
    }
    return sumsMatch ? 0 : 1;
}

// Exit status as diff(1) has it: 0 equal, 1 different, 2 trouble.
int diffImages(const Shell& shell, const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
               std::ostream& out, std::ostream& err) {
    // Both files are read before testing, so a fault in each is reported.
    const auto oldBytes = readBank(oldFile, err);
    const auto newBytes = readBank(newFile, err);
    if (!oldBytes || !newBytes) return 2;
    const BankDiff diff =
        diffBankFiles(shell.variant(), oldFile.filename().string(), *oldBytes, newFile.filename().string(), *newBytes);
    if (diff.failure) {
        err << describe(*diff.failure) << '\n';
        return 2;
    }
    std::string section;
    for (const BankFieldChange& change : diff.fields) {
        // A section header is printed only when it differs from the previous change's, e.g.
        // changes in A, A, B print A once and B once.
        if (change.section != section) out << (section = change.section) << ":\n";
        out << "  " << change.offset << " " << change.name << ": " << change.oldValue << " -> " << change.newValue
            << '\n';
    }
    for (const BankByteChange& change : diff.bytes)
        out << change.section << ": bytes " << change.offset << "-" << change.offset + change.size - 1
            << " (no field): " << (change.oldBytes.empty() ? "(none)" : change.oldBytes) << " -> "
            << (change.newBytes.empty() ? "(none)" : change.newBytes) << '\n';
    return diff.equal() ? 0 : 1;
}

} // namespace

// explain takes one file and diff two; any other shape prints usage and returns 2.
int runImageCommand(Shell& shell, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 2 && args[0] == "explain") return explainImage(shell, args[1], out, err);
    if (args.size() == 3 && args[0] == "diff") return diffImages(shell, args[1], args[2], out, err);
    err << "usage: mosaicor-cli " << kImageUsage << '\n';
    return 2;
}

} // namespace mosaicor
