/*
 * Fuzzes the CANopen table code with one XML file per run. The first byte's top bit picks variant
 * 33 or 8, and its low seven bits modulo 5 pick one of five table specs; the rest is parsed as
 * XML. Input that does not parse is dropped, so only well-formed documents reach loadDocument, the
 * checker and serialize. Each case builds a fresh GridTable, so nothing carries over between runs.
 */
#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/tables/node_guard_table.h"
#include "core/tables/pdo_table.h"
#include "core/tables/restart_table.h"
#include "core/tables/sdo_tables.h"

// A CANopen table file, picked by the first byte (SDO server, SDO client, PDO, node guarding,
// restart, for variant 8 or 33): loaded, checked with small areas and saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode((data[0] & 0x80) ? 33 : 8);
    pugi::xml_document document;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!mosaicor::parseXmlText("fuzz input", text, document).ok()) return 0;
    // The same areas bound the SDO server, SDO client and PDO checks; node guarding is checked
    // without limits, and restart is only loaded and serialised.
    const mosaicor::CanOpenAreas areas{16, 8};
    // For example, first byte 0x85 gives variant 33 and 5 % 5 = 0, the SDO server; 0x07 gives
    // variant 8 and 7 % 5 = 2, the PDO table.
    switch ((data[0] & 0x7F) % 5) {
    case 0: {
        mosaicor::GridTable table(mosaicor::sdoServerTableSpec(variant));
        table.loadDocument(document);
        (void)mosaicor::checkSdoServerTable(table, mosaicor::sdoServerLimits(areas));
        (void)table.serialize();
        break;
    }
    case 1: {
        mosaicor::GridTable table(mosaicor::sdoClientTableSpec(variant));
        table.loadDocument(document);
        (void)mosaicor::checkSdoClientTable(table, mosaicor::sdoClientLimits(areas));
        (void)table.serialize();
        break;
    }
    case 2: {
        mosaicor::GridTable table(mosaicor::pdoTableSpec(variant));
        table.loadDocument(document);
        (void)mosaicor::checkPdoTable(table, mosaicor::pdoLimits(areas));
        (void)table.serialize();
        break;
    }
    case 3: {
        mosaicor::GridTable table(mosaicor::nodeGuardTableSpec(variant));
        table.loadDocument(document);
        (void)mosaicor::checkNodeGuardTable(table);
        (void)table.serialize();
        break;
    }
    default: {
        mosaicor::GridTable table(mosaicor::restartTableSpec(variant));
        table.loadDocument(document);
        (void)table.serialize();
        break;
    }
    }
    return 0;
}
