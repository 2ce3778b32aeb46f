// mosaicor-sim: a converter's status port or its M-Bus analyzer mode on 127.0.0.1, for tests
// and for trying the tool without hardware.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "core/mbus/analyzer_simulator.h"
#include "core/net/advanced_simulator.h"
#include "core/tables/advanced_polls.h"
#include "core/tables/modbus_master_table.h"
#include "core/variant/variant.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int) { stopRequested = 1; }

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Its log goes to a pipe in tests and demos: a reader that goes away must not end it.
    std::signal(SIGPIPE, SIG_IGN);
}

int runAnalyzer(const std::vector<std::string>& args) {
    using namespace mosaicor;
    auto parsed = parseAnalyzerOptions(args);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << "mosaicor-sim: " << *problem << '\n' << kAnalyzerUsage;
        return 2;
    }
    const AnalyzerOptions& options = std::get<AnalyzerOptions>(parsed);
    if (options.help) {
        std::cout << kAnalyzerUsage;
        return 0;
    }
    auto meters = loadSimulatedMeters(options.meters);
    if (const auto* problem = std::get_if<std::string>(&meters)) {
        std::cerr << "mosaicor-sim: " << *problem << '\n';
        return 1;
    }
    UdpOpenResult opened = openUdpSocket({{127, 0, 0, 1}, options.port, false});
    if (!opened.socket) {
        std::cerr << "mosaicor-sim: 127.0.0.1:" << options.port << ": " << describe(opened.fault->file) << '\n';
        return 1;
    }
    AnalyzerSimulator analyzer(std::move(std::get<std::vector<SimulatedMeter>>(meters)), options.line);
    std::cout << "analyzer listening on " << endpointText({{127, 0, 0, 1}, opened.socket->localPort()}) << " with "
              << analyzer.meters().size() << " meters" << std::endl;
    for (const SimulatedMeter& meter : analyzer.meters())
        std::cout << "  " << meter.name << ": primary " << int(meter.primaryAddress) << ", secondary " << std::hex
                  << meter.identification << std::dec << ", " << meter.telegrams.size() << " telegrams" << std::endl;
    const std::string failure = serveAnalyzer(
        *opened.socket, analyzer, [] { return stopRequested == 0; }, std::cout, options.verbose);
    if (!failure.empty()) {
        std::cerr << "mosaicor-sim: " << failure << '\n';
        return 1;
    }
    std::cout << "stopped" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace mosaicor;
    installStopHandlers();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--analyzer") != args.end()) return runAnalyzer(args);
    auto parsed = parseSimulatorOptions(args);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << "mosaicor-sim: " << *problem << '\n' << kSimulatorUsage;
        return 2;
    }
    const SimulatorOptions& options = std::get<SimulatorOptions>(parsed);
    if (options.help) {
        std::cout << kSimulatorUsage;
        return 0;
    }

    std::vector<std::string> projectSlaveIds;
    if (!options.project.empty()) {
        if (!std::filesystem::is_directory(options.project)) {
            std::cerr << "mosaicor-sim: " << options.project.string() << " is not a directory\n";
            return 1;
        }
        const auto file = options.project / projectFileName(ProjectFile::ModbusMSetAccess);
        PollListRead read = readPollList(file);
        if (read.failure) {
            std::cerr << "mosaicor-sim: " << describe(read.failure->file) << '\n';
            return 1;
        }
        for (const ModbusPoll& poll : read.polls) projectSlaveIds.push_back(poll.slaveId);
    }
    auto polls = simulatedPolls(options, projectSlaveIds);
    if (const auto* problem = std::get_if<std::string>(&polls)) {
        std::cerr << "mosaicor-sim: " << *problem << '\n';
        return 2;
    }

    UdpOpenResult opened = openUdpSocket({{127, 0, 0, 1}, options.port, false});
    if (!opened.socket) {
        std::cerr << "mosaicor-sim: 127.0.0.1:" << options.port << ": " << describe(opened.fault->file) << '\n';
        return 1;
    }
    SimulatedConverter converter(std::move(std::get<std::vector<SimulatedPoll>>(polls)));
    std::cout << "listening on " << endpointText({{127, 0, 0, 1}, opened.socket->localPort()}) << " with "
              << converter.polls().size() << " polls" << std::endl;
    const std::string failure = serveSimulatedConverter(
        *opened.socket, converter, [] { return stopRequested == 0; }, std::cout);
    if (!failure.empty()) {
        std::cerr << "mosaicor-sim: " << failure << '\n';
        return 1;
    }
    std::cout << "stopped" << std::endl;
    return 0;
}
