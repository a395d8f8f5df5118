#!/usr/bin/env python3
"""Writes the golden rental object records, laid out byte by byte from the record tables
(offsets checked on the way), so the C++ codec is compared with an independent source."""
import os, sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'common'))
from goldenrec import Rec as GoldenRec

def Rec(length):
    return GoldenRec(here, length)

NULL = (0, 0, 0)

# A new header: tag, format 9900, no units, empty slot lists, zero reserve, blank text.
h = Rec(768)
h.txt(0, 2, 'JX'); h.i16s(2, [9900]); h.i16s(4, [0]); h.i16s(6, [0, 0, 0, 0])
h.i16s(14, [0] * 6); h.dates(26, [NULL] * 6); h.dates(44, [NULL] * 6)
h.i16s(62, [0] * 6); h.dates(74, [NULL] * 6); h.dates(92, [NULL] * 6)
h.zero(110, 370); h.txt(480, 288, '')
h.done('ObjHeadNew.bin')

# The values of a new object: 96 zeros.
v = Rec(768)
v.dbls(0, [0.0] * 96)
v.done('ObjValZero.bin')

# A unit with two tenants and one owner, dates from 2028 on (year bytes 0x80 and above).
u = Rec(768)
u.txt(0, 32, 'Whg. 3 li., 2. OG Süd'); u.txt(32, 32, 'Balkon, Keller Nr. 7'); u.txt(64, 32, '')
u.i16s(96, [0])
u.i16s(98, [12, 15] + [0] * 10)
u.dates(122, [(120, 4, 1), (128, 3, 1)] + [NULL] * 10)
u.dates(158, [(128, 2, 29), NULL] + [NULL] * 10)
u.i16s(194, [4] + [0] * 11)
u.dates(218, [(110, 1, 1)] + [NULL] * 11)
u.dates(254, [NULL] * 12)
u.i16s(290, [1])
u.zero(292, 182)
u.dates(474, [NULL]); u.dates(477, [(129, 7, 1)])
u.txt(480, 288, 'Mieterhöhung zum 01.07.2029')
u.done('ObjUnit.bin')
