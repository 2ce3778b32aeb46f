"""J1939 receive frames (variant 6): two rows typed cell by cell, the Data Page list chosen by
typing its entry; a PGN and a Source Address refused at OK in turn, each corrected right after
its error box (dismissed with Enter, then with the mouse); the saved rows hold the corrections
and the boxes never touched saved cleared."""

import re

TITLE = "Receive J1939 Frames"


def run(flow):
    tool = flow.tool
    tool.start(6, "TFReceiveJ1939")
    window = tool.window(TITLE)

    # The first cell (Data Page of row 1) has the focus; Tab walks the row: PGN, Source
    # Address, Transport Protocol, Start Byte, N° Byte, Cancel Data, On Request, Time(ms),
    # Mnemonic.
    for row, (pgn, address, mnemonic) in enumerate((("0x1FFFF", "1", "engine"), ("0xFEEE", "300", "oil"))):
        if row:
            tool.keys("Down", "Home", "Right")  # row 2, past its number
        for text in ("0", pgn, address, "", "", "", "", "", ""):
            tool.type(text)
            tool.keys("Tab")
        tool.type(mnemonic)
        tool.keys("Return")
    tool.ok_through_refusals(window, TITLE, ("0xFEF1", "3"), "J1939")

    saved = flow.read("J1939_Rec_Frames.xml")
    flow.expect(saved is not None, "OK wrote no J1939_Rec_Frames.xml")
    rows = [dict(re.findall(r'(\w+)="([^"]*)"', row)) for row in re.findall(r"<row [^>]*/>", saved)]
    flow.expect_equal(len(rows), 2, "rows saved")
    common = {"DP": "0", "TP": "N", "TP_Start": "", "TP_NByte": "", "Delete": "N", "OnRequest": "N"}
    for row, (pgn, address, mnemonic) in zip(rows, (("0xFEF1", "1", "engine"), ("0xFEEE", "3", "oil"))):
        flow.expect_equal({key: row.get(key) for key in common}, common, f"row {mnemonic}")
        flow.expect_equal((row.get("PGN"), row.get("SA"), row.get("Mnemonic")), (pgn, address, mnemonic),
                          f"row {mnemonic}")
