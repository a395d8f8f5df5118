"""Golden records laid out byte by byte from the record tables, each field at the
offset the table gives (checked on the way), so that the C++ codec is compared with
an independent source."""
import os
import struct


class Rec:
    def __init__(self, folder, length):
        self.folder = folder
        self.b = bytearray()
        self.length = length

    def at(self, off):
        assert len(self.b) == off, (len(self.b), off)
        return self

    def txt(self, off, n, s, pad=b' '):
        self.at(off)
        e = s.encode('cp1252')[:n]
        self.b += e + pad * (n - len(e))

    def packed(self, off, fmt, vals):
        self.at(off)
        for v in vals:
            self.b += struct.pack(fmt, v)

    def i16(self, off, v):
        self.packed(off, '<h', [v])

    def i16s(self, off, vals):
        self.packed(off, '<h', vals)

    def i32(self, off, v):
        self.packed(off, '<i', [v])

    def dbl(self, off, v):
        self.packed(off, '<d', [v])

    def dbls(self, off, vals):
        self.packed(off, '<d', vals)

    def date(self, off, y, m, d):
        self.dates(off, [(y, m, d)])

    def dates(self, off, ds):
        self.at(off)
        for d in ds:
            self.b += bytes(d)

    def zero(self, off, n):
        self.at(off)
        self.b += b'\0' * n

    def done(self, name):
        assert len(self.b) == self.length, (name, len(self.b))
        with open(os.path.join(self.folder, name), 'wb') as f:
            f.write(self.b)

