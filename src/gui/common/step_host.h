#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/net/process.h"
#include "core/variant/variant.h"

class QDialog;
class QWidget;

namespace mosaicor::gui {

// What the windows of the steps need of the window that hosts them (the main window), so
// that they never include it: their parent, the steps' dispatcher, modal runs, program
// starts and language changes.
//
// A window is registered with a name and a way to make it, and made at its first use
// (stepWindow(name)), as a child of host(): a window never opened costs nothing at start-up.
class StepHost {
public:
    virtual ~StepHost() = default;

    // The parent of the windows, over which their message boxes stand.
    virtual QWidget* host() = 0;
    // Hooks an action into the dispatcher: the step's button runs it.
    virtual void setStepAction(StepButton step, std::function<void()> action) = 0;
    // Made windows re-label themselves when the language changes, in the order added.
    virtual void addLanguageListener(std::function<void()> relabel) = 0;
    // Runs a modal dialog (tests answer it without a user).
    virtual int runModal(QDialog& dialog) = 0;
    // Starts an external program and waits up to 150 s for its end.
    virtual ProgramWait Start_Program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      bool hidden) = 0;

    // Registers a window of this objectName, made by `make` at its first use.
    virtual void addWindow(const QString& name, std::function<QDialog*()> make) = 0;
    // A window that the step opens modally.
    virtual void addStepWindow(StepButton step, const QString& name, std::function<QDialog*()> make) = 0;
    // The registered window of this name, made now if need be; null when none is registered.
    virtual QDialog* stepWindow(const QString& name) = 0;
};

// The maker of a window of class Window (constructed from the arguments and the host's
// widget as parent) that re-labels itself with Set_Lang() on language changes.
template <class Window, class... Args> std::function<QDialog*()> windowMaker(StepHost& host, Args&... args) {
    return [&host, &args...]() -> QDialog* {
        auto* window = new Window(args..., host.host());
        host.addLanguageListener([window] { window->Set_Lang(); });
        return window;
    };
}

} // namespace mosaicor::gui
