#pragma once

#include "core/tables/nmea_table.h"
#include "gui/tables/access_table_window.h"

namespace mosaicor::gui {

// "Receive NMEA 2000 Frames": received parameter groups, NMEA_Rec_Frames.xml.
class TFReceiveNMEA : public AccessTableWindow<NmeaReceiveAccess> {
    Q_OBJECT
public:
    TFReceiveNMEA(Shell& shell, const LanguageTable& texts, QWidget* parent);
    std::int32_t NUM_BYTE_IN() { return access().NUM_BYTE_IN(); }
};

// "Transmit NMEA 2000 Frames": transmitted parameter groups, NMEA_Send_Frames.xml.
class TFTransmitNMEA : public AccessTableWindow<NmeaTransmitAccess> {
    Q_OBJECT
public:
    TFTransmitNMEA(Shell& shell, const LanguageTable& texts, QWidget* parent);
    std::int32_t NUM_BYTE_OUT() { return access().NUM_BYTE_OUT(); }
};

} // namespace mosaicor::gui
