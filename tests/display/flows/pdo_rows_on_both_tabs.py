"""CANopen PDOs (variant 8): a receive row and, on the other tab reached by the mouse, a
transmit row, each with a value refused at OK; after each error box (dismissed with Enter,
then with the mouse) the refused cell has the focus on its tab, and the correction typed at
once replaces it. A click on the cell that is already current, then typing at once, keeps
every key. The On Change box never touched is saved cleared."""

TITLE = "Set PDO Access"


def run(flow):
    tool = flow.tool
    tool.start(8, "TFSet_PDO_Access")
    window = tool.window(TITLE)

    # The first cell (COB-ID of receive row 1) has the focus; Tab walks the row: Add ID,
    # Dimension, Add B1 to Add B8, TimeOut, Mnemonic.
    for text in ("0x800", "", "2", "0", "1", "", "", "", "", "", "", "100"):
        tool.type(text)
        tool.keys("Tab")
    tool.type("engine")
    tool.keys("Return")

    tool.click(window, 160, 90)  # the "Transmit PDO" tab
    tool.click(window, 80, 131)  # its COB-ID of row 1, the current cell already
    for text in ("0x181", "", "1", "3", "", "", "", "", "", "", ""):
        tool.type(text)
        tool.keys("Tab")
    tool.type("200000000")  # Send Time
    tool.keys("Return")

    tool.ok_through_refusals(window, TITLE, ("0x7FF", "50"), "PDO")

    blank = ' Address_B3="" Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8=""'
    flow.expect_equal(
        flow.read("PDO_CANopen.xml"),
        '<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID="0x7FF" ADD_ID="N" Dimension="2" Address_B1="0" '
        f'Address_B2="1"{blank} TimeOut="100" Mnemonic="engine"/></Receive_PDO><Transmit_PDO><row COB-ID="0x181" '
        f'ADD_ID="N" Dimension="1" Address_B1="3" Address_B2=""{blank} Send_Time="50" On_Change="N" Mnemonic=""/>'
        '</Transmit_PDO></EtherNetIP_to_SDO_CANopen><!--SW_VERSION = 1.511-->',
        "PDO_CANopen.xml")
