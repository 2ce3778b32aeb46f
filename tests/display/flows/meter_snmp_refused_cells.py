"""M-Bus meter window of variant 21: its SNMP grid opens filled with a meter's defaults (On
Timer on, Time 0); each refused OK leaves the faulty cell focused, so the value typed after
the error box lands in it, and OK carries the corrections into M_Bus.xml."""

import re

METER = "M-Bus Network"
SNMP = "Set SNMP Trap Access"
NETWORK = ('<M-Bus_Network><Nodo Enable_Node="1" ID_Primary="5" ID_Secondary="1" Node_ID_Type="0" '
           'Descrizione="Heat Meter" Node_State="1"/></M-Bus_Network>')


def run(flow):
    flow.write("M_Bus.xml", NETWORK)
    tool = flow.tool
    tool.start(21, "TFMeter_Bus")
    meter = tool.window(METER)
    _, _, _, height = tool.geometry(meter)
    tool.click(meter, 324, height - 24)  # SNMP Access, third button from the left
    snmp = tool.window(SNMP)

    for correction in ("1000", "10.0.0.1"):  # Time, then IP Address
        tool.click_from_bottom_right(snmp, 166, 24)  # OK
        tool.dismiss_with_enter(tool.message(SNMP, snmp), snmp)
        tool.type(correction)
        tool.keys("Return")
    tool.click_from_bottom_right(snmp, 166, 24)
    tool.gone(snmp, "the SNMP grid to close at OK")
    tool.window(METER)
    tool.click_from_bottom_right(meter, 196, 24)  # OK
    tool.gone(meter, "the meter window to close at OK")

    saved = flow.read("M_Bus.xml")
    flow.expect(saved is not None, "no M_Bus.xml")
    node = dict(re.findall(r'(\w+)="([^"]*)"', re.search(r"<Nodo [^>]*>", saved).group(0)))
    flow.expect_equal((node.get("NS_Timer"), node.get("NS_IP_Add"), node.get("NS_Desc")),
                      ("1000", "10.0.0.1", "heatMeterNodeSt"), "node state SNMP settings")
