"""CAN receive frames (variant 0): a row typed cell by cell, with a list cell chosen by its
first letter; the Cob-ID refused at OK has the focus after the error box, is corrected and
saved."""

import re

TITLE = "Receive CAN Frames"


def run(flow):
    tool = flow.tool
    tool.start(0, "TFCAN_Rec_Frames")
    window = tool.window(TITLE)

    # The first cell (Cob-ID of row 1) has the focus; Tab moves on to the next cell.
    for text in ("0x800", "2", "8", "100", "engine"):
        tool.type(text)
        tool.keys("Tab")
    tool.click_from_bottom_right(window, 151, 22)  # OK
    tool.dismiss_with_enter(tool.message(TITLE, window), window)
    tool.type("0x7FF")
    tool.keys("Return")
    tool.click_from_bottom_right(window, 151, 22)
    tool.gone(window, "the frames window to close at OK")

    saved = flow.read("CAN_Rec_Frames.xml")
    flow.expect(saved is not None, "OK wrote no CAN_Rec_Frames.xml")
    rows = re.findall(r"<row [^>]*/>", saved)
    flow.expect_equal(len(rows), 1, "rows saved")
    flow.expect_equal(dict(re.findall(r'(\w+)="([^"]*)"', rows[0])),
                      {"Cob_Id": "0x7FF", "Type": "2.0A (11 bits)", "Dimension": "8", "TimeOut": "100",
                       "Mnemonic": "engine"}, "row 1")
