#!/usr/bin/python3
"""Sets the package code and the two dates of an .msi file's summary information in place,
and writes its texts in the summary's own code page.

    msi_summary.py PACKAGE.msi PACKAGE_CODE EPOCH_SECONDS

wixl gives every package a random package code and today's time; a release is the same bytes
for the same commit, so cmake/installer/msi.sh overwrites both with values derived from the
commit. wixl 0.101 also writes the summary's texts (subject, author, comments) in UTF-8 under
the code page 1251 it declares, which Explorer would show garbled. The stream keeps its size
(a GUID for a GUID, a FILETIME for a FILETIME, a text re-encoded into no more bytes and padded
with NULs after its terminator), so olefile (Debian package python3-olefile) rewrites it where
it lies.
"""
import struct
import sys

import olefile

STREAM = "\x05SummaryInformation"
VT_LPSTR, VT_FILETIME = 30, 64
PID_CODEPAGE, PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 1, 9, 12, 13
# 100-ns intervals between 1601-01-01 and 1970-01-01.
FILETIME_EPOCH = 116444736000000000


def properties(stream):
    """(pid, type, offset of the value) for each property of the first section."""
    section = struct.unpack_from("<I", stream, 28 + 16)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    for index in range(count):
        pid, offset = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        kind = struct.unpack_from("<I", stream, section + offset)[0]
        yield pid, kind, section + offset + 4


def main(path, package_code, epoch):
    code = ("{" + package_code.strip("{}").upper() + "}").encode("ascii")
    filetime = struct.pack("<Q", FILETIME_EPOCH + int(epoch) * 10_000_000)
    ole = olefile.OleFileIO(path, write_mode=True)
    stream = bytearray(ole.openstream(STREAM).read())
    found = set()
    codepage = next(struct.unpack_from("<h", stream, at)[0] for pid, _, at in properties(stream) if pid == PID_CODEPAGE)
    for pid, kind, at in properties(stream):
        if kind == VT_LPSTR and pid != PID_REVNUMBER:
            size = struct.unpack_from("<I", stream, at)[0]
            text = bytes(stream[at + 4:at + 4 + size]).split(b"\0")[0]
            encoded = text.decode("utf-8").encode(f"cp{codepage}")
            stream[at + 4:at + 4 + size] = encoded.ljust(size, b"\0")
            continue
        if pid == PID_REVNUMBER and kind == VT_LPSTR:
            size = struct.unpack_from("<I", stream, at)[0]
            if size != len(code) + 1:
                sys.exit(f"msi_summary: {path}: a package code of {size - 1} characters, not a GUID")
            stream[at + 4:at + 4 + len(code)] = code
        elif pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM) and kind == VT_FILETIME:
            stream[at:at + 8] = filetime
        else:
            continue
        found.add(pid)
    if found != {PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM}:
        sys.exit(f"msi_summary: {path}: the summary lacks a package code or a date")
    ole.write_stream(STREAM, bytes(stream))
    ole.close()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
