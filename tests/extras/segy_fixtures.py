#!/usr/bin/python3
"""SEG-Y files as segyio writes them, for the layout and reading tests of zarnu segy.

Usage: segy_fixtures.py OUTDIR

Writes into OUTDIR, for every file NAME.sgy, NAME.txt with the samples segyio reads
back from it, one trace per line, each value printed with 9 significant digits (enough
to give the float back exactly). Files:

  be_ibm.sgy        big-endian, IBM floats, no extended textual header
  le_ibm.sgy        little-endian, IBM floats
  be_ieee_ext1.sgy  big-endian, IEEE floats, one extended textual header
  le_ieee_ext2.sgy  little-endian, IEEE floats, two extended textual headers
  be_ibm_var.sgy    big-endian, IBM floats, two extended headers, the count set to -1
                    afterwards and the second record opened by an ASCII ((SEG: EndText))
  le_ieee_var.sgy   little-endian, IEEE floats, one extended header, the count set to
                    -1 with an EBCDIC ((SEG: EndText)) record, revision 2.0 and the
                    byte-order constant 16909060 written in the file's order
  cut.sgy           be_ibm.sgy without its last 100 bytes (the last trace cut short);
                    cut.txt holds the whole traces only

Exits with status 77 when segyio or numpy cannot be imported.
"""
import os
import struct
import sys

try:
    import numpy as np
    import segyio
except ImportError:
    sys.exit(77)

NS = 50
NTR = 4
DT_US = 4000


def samples(k):
    t = np.arange(NS, dtype=np.float64)
    v = np.sin(0.3 * t + k) * 10.0 ** (k - 1) - 0.25 * k
    v[0] = 0.0
    v[NS - 1] = -1.5e4 * (k + 1)
    return v.astype(np.float32)


def write(path, fmt, endian, ext):
    spec = segyio.spec()
    spec.samples = list(range(NS))
    spec.format = fmt
    spec.tracecount = NTR
    spec.ext_headers = ext
    spec.endian = endian
    spec.iline = 189
    spec.xline = 193
    with segyio.create(path, spec) as f:
        for k in range(NTR):
            f.header[k] = {segyio.su.iline: k + 1, segyio.su.xline: 1, segyio.su.ns: NS, segyio.su.dt: DT_US}
            f.trace[k] = samples(k)
        f.bin.update(hdt=DT_US, hns=NS)
    with segyio.open(path, ignore_geometry=True, endian=endian) as f:
        return [np.array(f.trace[k], dtype=np.float32) for k in range(f.tracecount)]


def save_expected(path, traces):
    with open(path, "w") as out:
        for tr in traces:
            out.write(" ".join("%.9g" % float(v) for v in tr) + "\n")


def patch(path, at, data):
    with open(path, "r+b") as f:
        f.seek(at)
        f.write(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    made = {}
    for name, fmt, endian, ext in [("be_ibm", 1, "big", 0), ("le_ibm", 1, "little", 0),
                                   ("be_ieee_ext1", 5, "big", 1), ("le_ieee_ext2", 5, "little", 2),
                                   ("be_ibm_var", 1, "big", 2), ("le_ieee_var", 5, "little", 1)]:
        path = os.path.join(out, name + ".sgy")
        made[name] = write(path, fmt, endian, ext)
        save_expected(os.path.join(out, name + ".txt"), made[name])

    # A variable count: -1 in bytes 3505-3506, the last extended record holding the stanza.
    var = os.path.join(out, "be_ibm_var.sgy")
    patch(var, 3504, struct.pack(">h", -1))
    patch(var, 3600 + 3200, b"((SEG: EndText))".ljust(3200, b" "))
    var = os.path.join(out, "le_ieee_var.sgy")
    patch(var, 3504, struct.pack("<h", -1))
    patch(var, 3600, "((SEG: EndText))".ljust(3200).encode("cp037"))
    patch(var, 3296, struct.pack("<I", 16909060))
    patch(var, 3500, struct.pack("<H", 0x0200))

    # The last trace cut short.
    with open(os.path.join(out, "be_ibm.sgy"), "rb") as f:
        data = f.read()
    with open(os.path.join(out, "cut.sgy"), "wb") as f:
        f.write(data[:-100])
    save_expected(os.path.join(out, "cut.txt"), made["be_ibm"][:NTR - 1])


if __name__ == "__main__":
    main()
