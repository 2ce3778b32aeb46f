#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/common/text.h"

namespace mosaicor {

// A fault of a file or of the system around it (a socket, a lock): what went wrong with
// which file, the system's or the parser's reason and the place in the file.
struct FileFault {
    enum class What {
        NotFound,   // "no such file", where a file is required
        NotAFile,   // a directory, a device or a pipe in the file's place
        TooLarge,   // above the size a reader accepts
        Unreadable, // it exists but cannot be read (permissions, a symlink loop, ...)
        Malformed,  // not well-formed XML
        ReadOnly,   // a save refused because the file is read-only
        NotSaved,   // a save that failed at `step`
        InUse,      // another program holds the project
        System,     // a system call on no file (socket, ...) failed at `step`
        Refused,    // its content is refused; `reason` says why (a CSV import)
    };
    What what = What::Unreadable;
    std::string path;
    std::string step;                     // the operation that failed: "write", "replace", "bind", ...
    std::string reason;                   // the system's or the parser's reason
    std::optional<std::size_t> offset;    // of a parse error, in bytes
    std::optional<TextPosition> position; // the same as line and column, where the text was at hand

    static FileFault of(What what, std::string path, std::string reason = {}, std::string step = {}) {
        FileFault f;
        f.what = what;
        f.path = std::move(path);
        f.reason = std::move(reason);
        f.step = std::move(step);
        return f;
    }
    friend bool operator==(const FileFault&, const FileFault&) = default;
};

// Why a build stopped or its files were not written, with the place it concerns.
struct BuildFailure {
    enum class Kind {
        Unreadable,       // a project file that cannot be read, is not XML or not a regular file
        MissingSection,   // a table file without one of its sections
        MissingAttribute, // a row without a required attribute
        NotANumber,       // a required number that cannot be converted
        TooManyRows,      // more rows than the image has slots for
        LayoutTooLarge,   // the sections do not fit their buffer
        NotAvailable,     // this version does not build the variant's image yet
        NotBuilt,         // bank files asked for without a successful build
        WriteFailed,      // a bank file could not be written
    };
    Kind kind = Kind::NotAvailable;
    std::string file;                              // file name, or the buffer name for LayoutTooLarge
    std::string section;                           // table section
    int row = 0;                                   // 1-based row in its section, document order
    std::string attribute;                         // attribute name
    std::string detail;                            // the text that is not a number, or what is not available
    std::size_t count = 0;                         // rows or bytes asked for
    std::size_t limit = 0;                         // what the image holds
    std::optional<FileFault> cause = std::nullopt; // the file fault behind Unreadable and WriteFailed

    friend bool operator==(const BuildFailure&, const BuildFailure&) = default;
};

// A further text of a message made of several entries, followed by its own appended text.
struct FaultPart {
    int entry = -1;
    std::string appended;
    friend bool operator==(const FaultPart&, const FaultPart&) = default;
};

// A fault found by a check or an action: a language-table entry with its arguments, a file
// fault, a build failure, or the shell's one fixed text. The core never builds
// user-visible sentences itself; renderFault turns every kind into its message.
struct Fault {
    enum class Kind { Entry, File, Build, ProjectNotValid };
    Kind kind = Kind::Entry;
    int entry = -1;               // language table entry of the fault text
    std::string appended;         // text put behind the entry, e.g. the bound in force
    int row = 0;                  // table row, 0 when the fault is not about a row
    int rowEntry = -1;            // entry of the window's "Error row " text, used when row > 0
    std::string section;          // with row > 0: the section of the grid the row belongs to
    int column = -1;              // with row > 0: the grid column at fault, -1 when not known
    FileFault file;               // Kind::File
    BuildFailure build;           // Kind::Build
    std::vector<FaultPart> parts; // Kind::Entry: texts that follow the first one, in order

    Fault& then(int partEntry, std::string partAppended = {}) {
        parts.push_back({partEntry, std::move(partAppended)});
        return *this;
    }

    // The grid column the fault is about, so that the window can show the cell.
    Fault& at(int faultColumn) {
        column = faultColumn;
        return *this;
    }

    static Fault message(int entry, std::string appended = {}) {
        Fault f;
        f.entry = entry;
        f.appended = std::move(appended);
        return f;
    }
    static Fault ofFile(FileFault file) {
        Fault f;
        f.kind = Kind::File;
        f.file = std::move(file);
        return f;
    }
    static Fault ofBuild(BuildFailure build) {
        Fault f;
        f.kind = Kind::Build;
        f.build = std::move(build);
        return f;
    }
    // "Error! Project not Valid": a step that needs an open project ran without one.
    static Fault projectNotValid() {
        Fault f;
        f.kind = Kind::ProjectNotValid;
        return f;
    }
    friend bool operator==(const Fault&, const Fault&) = default;
};

// The outcome of an action that returns nothing but may fail: a save, a send.
struct Done {
    std::optional<Fault> fault;
    explicit operator bool() const { return !fault; }
};

// The English texts of the faults that have no language entry; renderFault uses them.
std::string describe(const FileFault& fault);
std::string describe(const BuildFailure& failure);

} // namespace mosaicor
