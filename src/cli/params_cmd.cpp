#include "cli/params_cmd.h"

#include <ostream>

#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/params/pargen_check.h"
#include "core/shell/shell.h"

namespace mosaicor {
namespace {

int usage(std::ostream& err) {
    err << "usage: mosaicor-cli " << kParamsUsage << '\n';
    return 2;
}

// Runs the window's check on the values, with the poll counts and the M-Bus byte count
// that the window takes from the project's other files when it is shown.
std::optional<Fault> check(ParGen& model, const Shell& shell) {
    const Variant v = shell.variant();
    if (v.is(Family::MBus) && !v.isSnmpAgent() && model.autoCalcBytes && model.singleSlaveMode)
        return Fault::message(kMsgAutoCalcNeedsNormalMode);
    fillAutoByteCount(model, v, shell.projectFile(ProjectFile::MBus));
    return Controllo_Dati(model, v, countPolls(shell.project()));
}

} // namespace

int runParamsCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    if (args.empty()) return usage(err);
    const std::string& action = args[0];
    if (action != "show" && action != "check" && action != "set") return usage(err);
    if ((action == "set") == (args.size() == 1)) return usage(err);
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }

    const Variant v = shell.variant();
    const std::filesystem::path file = shell.projectFile(ProjectFile::ParGen);
    ParGenReadResult read = readParGen(file, v);
    // An unreadable file is left for the user to repair rather than replaced by defaults.
    if (read.fault) {
        err << renderFault(*read.fault, texts) << '\n';
        return 1;
    }
    ParGen& model = read.model;

    if (action == "show") {
        for (const ParGenValue& value : parGenValues(model, v)) out << value.element << " = " << value.value << '\n';
        return 0;
    }
    if (action == "set") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::size_t equals = args[i].find('=');
            if (equals == std::string::npos) return usage(err);
            const std::string name = args[i].substr(0, equals);
            if (!setParGenValue(model, v, name, std::string_view(args[i]).substr(equals + 1))) {
                err << "mosaicor-cli: ParGen.xml of variant " << v.code() << " has no element \"" << name << "\"\n";
                return 2;
            }
        }
    }
    if (auto fault = check(model, shell)) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    if (action == "check") {
        out << "OK\n";
        return 0;
    }
    if (const SaveResult saved = writeParGen(file, model, v); !saved) {
        err << renderFault(*saved.fault, texts) << '\n';
        return 1;
    }
    out << file.string() << '\n';
    return 0;
}

} // namespace mosaicor
