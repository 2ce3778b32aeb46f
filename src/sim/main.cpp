// mosaicor-sim: a converter's status port on 127.0.0.1, for tests and for trying the tool
// without hardware.
#include <csignal>
#include <filesystem>
#include <iostream>

#include "build_variant.h"
#include "core/net/advanced_simulator.h"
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
}

} // namespace

int main(int argc, char** argv) {
    using namespace mosaicor;
    installStopHandlers();
    auto parsed = parseSimulatorOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << "mosaicor-sim: " << *problem << '\n' << kSimulatorUsage;
        return 2;
    }
    const SimulatorOptions& options = std::get<SimulatorOptions>(parsed);
    if (options.help) {
        std::cout << kSimulatorUsage;
        return 0;
    }

    PollList projectPolls;
    if (!options.project.empty()) {
        if (!std::filesystem::is_directory(options.project)) {
            std::cerr << "mosaicor-sim: " << options.project.string() << " is not a directory\n";
            return 1;
        }
        const auto file = options.project / projectFileName(ProjectFile::ModbusMSetAccess);
        PollListRead read = readPollList(file);
        if (!read.failure.empty()) {
            std::cerr << "mosaicor-sim: " << read.failure << '\n';
            return 1;
        }
        projectPolls = std::move(read.polls);
    }
    auto polls = simulatedPolls(options, projectPolls);
    if (const auto* problem = std::get_if<std::string>(&polls)) {
        std::cerr << "mosaicor-sim: " << *problem << '\n';
        return 2;
    }

    UdpOpenResult opened = openUdpSocket({{127, 0, 0, 1}, options.port, false});
    if (!opened.socket) {
        std::cerr << "mosaicor-sim: 127.0.0.1:" << options.port << ": " << opened.message << '\n';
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
