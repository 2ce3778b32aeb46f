"""An installation of every variant started as its menu entry starts it, `mosaicor` alone: the
chooser takes a search and Enter, the chosen variant's main window opens over its own program
directory below $XDG_DATA_HOME, and the next start offers the last choice first."""

import shutil
import time


def run(flow):
    # The program in an installed layout: a prefix whose share/mosaicor marks it installed,
    # so it keeps no data beside itself.
    prefix = flow.home / "prefix"
    (prefix / "bin").mkdir(parents=True)
    (prefix / "share" / "mosaicor").mkdir(parents=True)
    (prefix / "share" / "mosaicor" / "installed").write_text("installed\n")
    program = prefix / "bin" / "mosaicor"
    shutil.copy2(flow.programs / "mosaicor_variant_all", program)
    data = flow.home / "data"
    tool = flow.tool
    del tool.env["MOSAICOR_HOME"]
    tool.env["XDG_DATA_HOME"] = str(data)

    tool.start_program([program])
    chooser = tool.window("Mosaicor")
    tool.type("m-bus")
    tool.keys("Return")
    tool.gone(chooser, "the chooser to close at Enter")
    tool.window(".* TX-210 .*")
    flow.expect((data / "mosaicor" / "10" / "PROJECTS").is_dir(), "no program directory for variant 10")
    flow.expect(not (prefix / "bin" / "PROJECTS").exists(), "the installed program kept its data beside itself")
    flow.expect_equal((data / "mosaicor" / "last-variant").read_text(), "10\n", "the remembered choice")
    tool.stop()

    # The last choice comes first and is selected: Enter alone takes it again.
    tool.start_program([program])
    chooser = tool.window("Mosaicor")
    tool.keys("Return")
    tool.gone(chooser, "the chooser to close at Enter")
    tool.window(".* TX-210 .*")
    tool.stop()

    # A variant named at start opens without the chooser, with its own directory. Nothing on
    # this display hands a first window the focus, so only its showing is waited for.
    tool.start_program([program, "--variant", "25"])
    deadline = time.monotonic() + 40
    while not tool.windows(".* TX-225 .*"):
        flow.expect(time.monotonic() < deadline, "no main window of variant 25")
        time.sleep(0.2)
    flow.expect(not tool.windows("Mosaicor"), "the chooser showed though --variant named the variant")
    flow.expect((data / "mosaicor" / "25" / "PROJECTS").is_dir(), "no program directory for variant 25")
