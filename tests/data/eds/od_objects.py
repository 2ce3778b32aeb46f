#!/usr/bin/python3
"""od_objects.py VALIDATORS_DIR FILE.eds

Prints what the public python canopen package reads from an EDS file, one line per
variable ("XXXXsubN name access default"), then one line per PDO mapping entry resolved to
the variable it maps ("map XXXXsubN -> XXXXsubN name bits"). A mapping entry that points
to no variable is printed as "map ... -> missing".
"""
import sys

sys.path.insert(0, sys.argv[1])
import eds_check  # noqa: E402,F401  (sets up the canopen import the checker uses)
import canopen  # noqa: E402


def variables(od):
    for index in sorted(od.keys()):
        obj = od[index]
        if isinstance(obj, canopen.objectdictionary.ODVariable):
            yield obj
        else:
            for sub in sorted(obj.subindices):
                yield obj[sub]


def main():
    od = canopen.import_od(sys.argv[2])
    for var in variables(od):
        print("%04Xsub%X %s %s %s" % (var.index, var.subindex, var.name, var.access_type, var.default))
    for base in (0x1600, 0x1A00):
        for index in sorted(i for i in od.keys() if base <= i < base + 0x200):
            mapping = od[index]
            for sub in sorted(s for s in mapping.subindices if s):
                value = mapping[sub].default
                target, target_sub, bits = value >> 16, (value >> 8) & 0xFF, value & 0xFF
                try:
                    name = od[target][target_sub].name
                    print("map %04Xsub%X -> %04Xsub%X %s %d" % (index, sub, target, target_sub, name, bits))
                except (KeyError, TypeError):
                    print("map %04Xsub%X -> missing" % (index, sub))


if __name__ == "__main__":
    main()
