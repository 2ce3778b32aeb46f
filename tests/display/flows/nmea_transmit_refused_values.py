"""NMEA 2000 transmit frames (variant 7): a row typed cell by cell with its On Timer box ticked
by Space; the Priority and then the Send Timer that the ticked box makes checked are refused at
OK, each corrected right after its error box (dismissed with Enter, then with the mouse)."""

import re

TITLE = "Transmit NMEA 2000 Frames"


def run(flow):
    tool = flow.tool
    tool.start(7, "TFTransmitNMEA")
    window = tool.window(TITLE)

    # The first cell (Priority of row 1) has the focus; Tab walks the row: PGN, Source
    # Address, Fast Packet, Num Byte, Request, Data Change, On Timer, Send Timer, Mnemonic.
    for text in ("9", "0x1F001", "10", "", "8", "", ""):
        tool.type(text)
        tool.keys("Tab")
    tool.keys("space", "Tab")
    tool.type("70000")
    tool.keys("Tab")
    tool.type("rpm")
    tool.keys("Return")
    tool.ok_through_refusals(window, TITLE, ("3", "1000"), "NMEA 2000")

    saved = flow.read("NMEA_Send_Frames.xml")
    flow.expect(saved is not None, "OK wrote no NMEA_Send_Frames.xml")
    rows = re.findall(r"<row [^>]*/>", saved)
    flow.expect_equal(len(rows), 1, "rows saved")
    flow.expect_equal(dict(re.findall(r'(\w+)="([^"]*)"', rows[0])),
                      {"Priority": "3", "PGN": "0x1F001", "SA": "10", "FP": "N", "TP_NByte": "8",
                       "On_Request": "N", "On_Data_Change": "N", "On_Timer": "Y", "SendTimer": "1000",
                       "Mnemonic": "rpm"}, "row 1")
