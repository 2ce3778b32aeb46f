"""Modbus master access (variant 25): a read row typed cell by cell, its Type list chosen by
its first letter and its Position and Start Bit by typing them; the Slave ID and then the
Poll Time are refused at OK, each corrected right after its error box (dismissed with Enter,
then with the mouse)."""

import re

TITLE = "Set Modbus Access"


def run(flow):
    tool = flow.tool
    tool.start(25, "TFSetAccess")
    window = tool.window(TITLE)

    # The first cell (Enable of row 1, ticked) has the focus; Tab walks the row: Slave ID,
    # Type, Address, NPoint, Poll Time, Max Error, Position, Start Bit, Swap, Swap Word,
    # Mnemonic.
    tool.keys("Tab")
    for text in ("300", "H", "0", "2", "0", "0", "4", "0", "", ""):
        tool.type(text)
        tool.keys("Tab")
    tool.type("tank")
    tool.keys("Return")
    tool.ok_through_refusals(window, TITLE, ("1", "100"), "Modbus")

    saved = flow.read("ModbusM_SetAccess.xml")
    flow.expect(saved is not None, "OK wrote no ModbusM_SetAccess.xml")
    read = re.search(r"<Modbus_Read>(.*)</Modbus_Read>", saved)
    flow.expect(read is not None, f"no read row saved: {saved}")
    rows = re.findall(r"<row [^>]*/>", read.group(1))
    flow.expect_equal(len(rows), 1, "read rows saved")
    flow.expect_equal(dict(re.findall(r'(\w+)="([^"]*)"', rows[0])),
                      {"Enable": "Y", "Slave_ID": "1", "Type": "Holding Register", "Address": "0", "NPoint": "2",
                       "PollTime": "100", "MaxError": "0", "Position": "4", "Bit": "0", "Swap": "N",
                       "Swap_Word": "N", "Mnemonic": "tank"}, "read row 1")
