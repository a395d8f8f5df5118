#!/usr/bin/env python3
"""Writes the golden product records, laid out byte by byte from the record tables
(offsets checked on the way), so the C++ codec is compared with an independent source."""
import os, struct, sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'common'))
from goldenrec import Rec as GoldenRec

def Rec(length):
    return GoldenRec(here, length)

# The header that "open" writes into an empty folder in the year 2026 (year value 126).
h = Rec(256)
h.txt(0, 2, 'JX'); h.i16(2, 9900); h.i16(4, 0); h.i16(6, 0); h.i16(8, 0); h.i16(10, 0)
h.i16(12, 0); h.txt(14, 3, 'LGR'); h.i16(17, 126); h.i16(19, 0); h.i16(21, 1); h.i16(23, 0)
h.zero(25, 193); h.i16(218, 0); h.i16(220, 8); h.i16(222, 4); h.i16(224, 1); h.i16(226, 0)
h.i16(228, 2); h.i16(230, 0)
for i, v in enumerate((0, 1, 0, 0)):
    h.i16(232 + 2 * i, v)
h.zero(240, 16)
h.done('LgrHeadNew.bin')

s = Rec(256)
s.txt(0, 10, '00700042'); s.txt(10, 40, 'Schraube M6 Edelstahl, 100 Stück'); s.i16(50, 1); s.i16(52, 12)
s.i16(54, 2); s.txt(56, 2, 'St'); s.txt(58, 2, ''); s.txt(60, 10, ''); s.txt(70, 8, 'K-4711')
s.txt(78, 10, ''); s.i16(88, 7); s.i16(90, 3); s.i16(92, -1); s.zero(94, 162)
s.done('LgrStm.bin')

v = Rec(1024)
for k in range(8):
    v.dbl(8 * k, (k + 1) * 1.25)
v.zero(64, 24); v.i32(88, 150); v.i32(92, -2550); v.i32(96, 0); v.zero(100, 3); v.txt(103, 8, '')
v.zero(111, 4); v.zero(115, 4); v.zero(119, 3); v.zero(122, 566)
for m in range(12):
    v.i32(688 + 4 * m, (m + 1) * 100)
for m in range(12):
    v.i32(736 + 4 * m, -(m + 1))
v.txt(784, 240, 'Größe: 6 mm\r\nMaße für Außengewinde – Öl-frei €')
v.done('LgrVal.bin')

d = Rec(336)
for i in range(14):
    d.i32(4 * i, i - 7)
for i in range(14):
    d.i32(56 + 4 * i, 1000 * i)
for i in range(14):
    d.dbl(112 + 8 * i, i * 0.5)
for i in range(14):
    d.dbl(224 + 8 * i, -i * 2.25)
d.done('LgrSld.bin')

# The import window's settings file "import.qvc", version 10711: options, import folder,
# the three bank-line keys and the bank-line folder and file.
def qvc_text(t):
    b = t.encode('cp1252')
    return struct.pack('<h', len(b)) + b

with open(os.path.join(here, 'import.qvc'), 'wb') as f:
    f.write(b'JX' + struct.pack('<h', 10711) + struct.pack('<h', 0) + qvc_text('C:\\IMPORT')
            + struct.pack('<h', -1) + qvc_text('BANK') + qvc_text('VRRD') + qvc_text('VRRK')
            + qvc_text('C:\\BANK') + qvc_text('Umsatz.csv'))
