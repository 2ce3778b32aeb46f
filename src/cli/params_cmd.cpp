/*
 * Implements params show, check and set on the open project's ParGen file, together with the save
 * check and the refusal wording, which are shared with other code. runParamsCommand checks the
 * shape of the arguments, needs an open project and reads the file for the open variant before it
 * dispatches. show --choices lists one element's allowed values, show prints every value, and set
 * applies NAME=VALUE pairs to the model in memory. Both set and check then run checkParGenToSave,
 * which can change the model by filling in the automatic M-Bus byte count. Only set writes the
 * file, and only after that check passes.
 */
#include "cli/params_cmd.h"

#include <ostream>

#include "core/common/numbers.h"
#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/params/pargen_check.h"
#include "core/params/pargen_elements.h"
#include "core/project/shell.h"
#include "core/tables/poll_counts.h"

namespace mosaicor {
namespace {

// "a", "b" or "c"
std::string quotedList(const std::vector<std::string>& values) {
    // Example: {"a","b","c"} gives "a", "b" or "c"; one value gives just "a"; an empty list gives
    // an empty string.
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
        text += '"' + values[i] + '"';
    }
    return text;
}

// Exit code 2 marks a wrong command line.
int usage(std::ostream& err) {
    err << "usage: mosaicor-cli " << kParamsUsage << '\n';
    return 2;
}

// A list field's shown text beside its stored position: "7 (115200)".
std::string shownValue(const ParGenElement& element, const std::string& stored) {
    // Only List and DmxDirection fields store a position; any other kind is shown exactly as
    // stored.
    const FieldKind kind = element.field.kind;
    if (kind != FieldKind::List && kind != FieldKind::DmxDirection) return stored;
    const auto position = parseDecimal32(stored);
    // A stored value that is not a number, or lies past the last item, is shown bare rather than
    // with an item beside it.
    if (!position || *position >= static_cast<int>(element.field.items.size())) return stored;
    return stored + " (" + element.field.items[static_cast<std::size_t>(*position)] + ")";
}

// An unknown name exits with 2, like a usage error. List-like kinds print "index text" so the user
// can type either form. Other kinds print their choices, or "text" when the field takes free text.
int showChoices(Variant v, const std::string& name, std::ostream& out, std::ostream& err) {
    const ParGenElement* element = findParGenElement(v, name);
    if (!element) {
        err << "mosaicor-cli: ParGen.xml of variant " << v.code() << " has no element \"" << name << "\"\n";
        return 2;
    }
    const std::vector<std::string> choices = parGenChoices(*element);
    const FieldKind kind = element->field.kind;
    if (kind == FieldKind::List || kind == FieldKind::TextList || kind == FieldKind::DmxDirection) {
        for (std::size_t i = 0; i < choices.size(); ++i) out << i << ' ' << choices[i] << '\n';
    } else if (!choices.empty()) {
        for (const std::string& choice : choices) out << choice << '\n';
    } else {
        out << "text\n";
    }
    return 0;
}

} // namespace

std::optional<Fault> checkParGenToSave(ParGen& model, const Project& project) {
    const Variant v = project.variant;
    // For an M-Bus variant that is not an SNMP agent, automatic byte counting is refused in
    // single-slave mode before any count is filled in.
    if (v.is(Family::MBus) && !v.isSnmpAgent() && model.autoCalcBytes && model.singleSlaveMode)
        return Fault::message(kMsgAutoCalcNeedsNormalMode);
    // This modifies the model, so a later writeParGen saves the filled-in count as well.
    fillAutoByteCount(model, v, project.file(ProjectFile::MBus));
    // The poll counts are taken from the project's other files, and the result is Controllo_Dati's
    // fault or none.
    return Controllo_Dati(model, v, countPolls(project));
}

std::string refusalText(const ParGenRefusal& refused, Variant v, const LanguageTable& texts) {
    const std::string& name = refused.element;
    switch (refused.reason) {
    case ParGenRefusal::Reason::NoSuchElement:
        return std::string(projectFileName(ProjectFile::ParGen)) + " of variant " + std::to_string(v.code()) +
               " has no element \"" + name + "\"";
    case ParGenRefusal::Reason::NotAllowed: {
        const ParGenElement* element = findParGenElement(v, name);
        // An element counts as a list when it exists and is none of Check, WorkingMode, Version or
        // VersionFlag. Example: three allowed values give "takes a position 0 to 2 or one of "a",
        // "b" or "c"".
        const bool isList = element && element->field.kind != FieldKind::Check &&
                            element->field.kind != FieldKind::WorkingMode &&
                            element->field.kind != FieldKind::Version && element->field.kind != FieldKind::VersionFlag;
        if (isList)
            return name + " takes a position 0 to " + std::to_string(refused.allowed.size() - 1) + " or one of " +
                   quotedList(refused.allowed);
        return name + " takes " + quotedList(refused.allowed);
    }
    case ParGenRefusal::Reason::TooLong:
        return name + " takes at most " + std::to_string(refused.limit) + " characters";
    case ParGenRefusal::Reason::Fixed:
        // A Fixed refusal carries the one value the element holds as the first entry of allowed.
        return name + " holds \"" + refused.allowed.front() + "\" here and cannot be changed that way";
    case ParGenRefusal::Reason::Excluded:
        // The window's own fault, where there is one, is rendered through the language table.
        return refused.fault ? renderFault(*refused.fault, texts) : name + " cannot be set";
    }
    return {};
}

int runParamsCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    if (args.empty()) return usage(err);
    const std::string& action = args[0];
    if (action != "show" && action != "check" && action != "set") return usage(err);
    const bool choices = action == "show" && args.size() == 3 && args[1] == "--choices";
    // set needs at least one pair, while show and check take nothing more. Example: "set" alone
    // gives true == true, a usage error, and "check" gives false == true, which goes on.
    if (!choices && (action == "set") == (args.size() == 1)) return usage(err);
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }

    const Variant v = shell.variant();
    const std::filesystem::path file = shell.projectFile(ProjectFile::ParGen);
    // The file is read even for --choices, so an unreadable file also blocks listing choices.
    ParGenReadResult read = readParGen(file, v);
    // An unreadable file is left for the user to repair rather than replaced by defaults.
    if (read.fault) {
        err << renderFault(*read.fault, texts) << '\n';
        return 1;
    }
    ParGen& model = read.model;

    if (choices) return showChoices(v, args[2], out, err);
    if (action == "show") {
        for (const ParGenValue& value : parGenValues(model, v))
            out << value.element << " = " << shownValue(*findParGenElement(v, value.element), value.value) << '\n';
        return 0;
    }
    if (action == "set") {
        std::vector<ParGenValue> typed;
        for (std::size_t i = 1; i < args.size(); ++i) {
            // The split is at the first '=': "Name=a=b" sets Name to "a=b", and "Name=" sets an
            // empty value.
            const std::size_t equals = args[i].find('=');
            if (equals == std::string::npos) return usage(err);
            typed.push_back({args[i].substr(0, equals), args[i].substr(equals + 1)});
        }
        if (const auto refused = applyParGenValues(model, v, typed)) {
            // A fault of the window's own is shown as the window shows it.
            if (refused->reason != ParGenRefusal::Reason::Excluded || !refused->fault) err << "mosaicor-cli: ";
            err << refusalText(*refused, v, texts) << '\n';
            // Nothing is saved after a refusal; an unknown name exits with 2, like a usage error,
            // and any other refusal with 1.
            return refused->reason == ParGenRefusal::Reason::NoSuchElement ? 2 : 1;
        }
    }
    // After set, the check covers the whole model with the new values in it; for check it covers
    // the stored values, plus the filled byte count, which is never written.
    if (auto fault = checkParGenToSave(model, shell.project())) {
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
