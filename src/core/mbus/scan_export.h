#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/mbus/mbus_decoder.h"
#include "core/mbus/mbus_scan.h"
#include "core/mbus/meter_config.h"

namespace mosaicor {

// The scan options that go into the exported nodes.
struct ScanExportOptions {
    ScanType scanType = ScanType::saPrimaryAddress;
    bool sendSndNke = false;
    bool appReset = false;
    std::int32_t cutAfter = 3; // the "Cut After" telegram count
    bool bcdToInt = false;     // "Check BCD to int if Variable is BCD"
};

// The ticks of one slave's result entries. A slave or variable without an entry here counts
// as ticked.
struct ScanTicks {
    bool slave = true;
    std::vector<bool> variables;
};

// The meter configuration's dimension index for a record's data field (low four bits of its
// DIF); 255 for a data field without one.
std::int32_t dimensionOfDataField(std::uint8_t dataField);

// One node per slave (ticked or not, its tick as the node's enable), with every variable,
// appended to `config` in list order.
void appendScanExport(MeterConfig& config, const std::vector<TSlave_MBus>& slaves, const std::vector<ScanTicks>& ticks,
                      const ScanExportOptions& options);

// "Save Conf.": the scan's nodes added to the configuration in `file` (`append`) or replacing
// it. Nothing is written when the scan found no slave. A file to append to that cannot be read
// is left alone and reported.
SaveResult saveScanExport(const std::filesystem::path& file, const Variant& variant, bool append,
                          const std::vector<TSlave_MBus>& slaves, const std::vector<ScanTicks>& ticks,
                          const ScanExportOptions& options);

// The texts of the result tree: a slave, one of its variables, and the twelve detail lines
// under a variable.
std::string scanSlaveLabel(const TSlave_MBus& slave);
std::string scanVariableLabel(const TSlave_MBus& slave, const TVariable_MBus& variable);
std::vector<std::string> scanVariableDetails(const TSlave_MBus& slave, const TVariable_MBus& variable);

// A line of the scan's progress list for one report; empty for a report that shows none.
// `notFound` tells whether the line is a primary address without a meter.
struct ScanProgressLine {
    std::string text;
    bool notFound = false;
};
ScanProgressLine scanProgressLine(int code, std::uint32_t value, bool found, int scanKind, const std::string& startText,
                                  const std::string& finishText);

// Where a running scan stands after a report: "address 17 of 250" while a primary scan
// walks the addresses, the secondarySearchStatus of the scan's `selection` while a secondary
// search runs (`found` counts the meters reported so far); empty for a report that changes
// nothing.
std::string scanProgressStatus(int code, std::uint32_t value, int scanKind, int found,
                               const SecondaryDigits& selection);
// Where a secondary search stands: the digits of its last selection ("searching 47******")
// and the meters found so far.
std::string secondarySearchStatus(const SecondaryDigits& selection, int found);

} // namespace mosaicor
