#!/usr/bin/env python3
"""Writes the golden address records, laid out byte by byte from the record tables
(offsets checked on the way), so the C++ codec is compared with an independent source."""
import os, sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'common'))
from goldenrec import Rec as GoldenRec

def Rec(length):
    return GoldenRec(here, length)

h = Rec(256)
h.txt(0, 2, 'JX'); h.i16(2, 9900); h.i16(4, 12); h.i16(6, 11); h.i16(8, 3); h.i16(10, 7)
h.i16(12, 0); h.txt(14, 3, 'MTR'); h.i16(17, 129); h.i16(19, 3); h.i16(21, 14); h.i16(23, 5)
h.dbl(25, 2.5); h.zero(33, 193); h.i16(226, 0); h.i16(228, 2); h.i16(230, 1)
for i, v in enumerate((0, 3, 6, 8)):
    h.i16(232 + 2 * i, v)
h.zero(240, 16)
h.done('AdrHead.bin')

a = Rec(256)
a.txt(0, 8, 'M007017'); a.txt(8, 16, 'Frau'); a.txt(24, 32, 'Änne'); a.txt(56, 32, 'Müller-Weiß')
a.txt(88, 32, 'c/o Öztürk'); a.txt(120, 32, 'Hauptstraße 5'); a.txt(152, 32, '50667 Köln')
a.txt(184, 4, 'MTE'); a.txt(188, 2, ''); a.zero(190, 66)
a.done('Adr.bin')

v = Rec(1024)
v.date(0, 130, 1, 15); v.date(3, 128, 12, 31); v.zero(6, 3); v.date(9, 129, 2, 28)
v.txt(12, 16, 'RE-2029/ä'); v.dbl(28, 3.5); v.txt(36, 16, '0221 12345'); v.txt(52, 16, '0221 54321')
v.txt(68, 16, '0221 99'); v.txt(84, 48, 'anne@müller.de'); v.txt(132, 32, 'Herr Özdemir')
v.txt(164, 32, 'Sparkasse Köln'); v.txt(196, 8, '37050198'); v.txt(204, 16, '1234567890')
v.i16(220, 2); v.i16(222, 4); v.txt(224, 8, '00004'); v.txt(232, 32, 'Änne Müller')
v.txt(264, 48, 'www.müller.de'); v.txt(312, 48, 'Sehr geehrte Frau Müller'); v.txt(360, 16, '0171 555')
v.zero(376, 146)
for i in range(3):
    v.dbl(522 + 8 * i, 0.0)
v.i16(546, 7); v.i16(548, 12); v.i16(550, 1); v.txt(552, 12, 'K-Ü-17'); v.txt(564, 4, '')
v.dbl(568, -12.34)
for m in range(12):
    v.dbl(576 + 8 * m, (m + 1) * 100.5)
for m in range(12):
    v.dbl(672 + 8 * m, (m + 1) * -1.25)
v.txt(768, 256, 'Schlüssel beim Hausmeister – 50 €')
v.done('AdrVal.bin')

g = Rec(2048)
g.i16(0, 12); g.i16(2, 2); g.date(4, 60, 5, 3); g.date(7, 130, 6, 1); g.txt(10, 32, 'Größ')
g.txt(42, 32, 'München'); g.txt(74, 16, 'Deutschland'); g.txt(90, 4, 'D'); g.i16(94, 2); g.i16(96, 3)
g.txt(98, 32, 'Bäckerin'); g.i16(130, 2)
for i, s in enumerate(('Jörg', 'Ülla', '', '')):
    g.txt(132 + 24 * i, 24, s)
for i, d in enumerate(((128, 3, 4), (131, 7, 8), (0, 0, 0), (0, 0, 0))):
    g.date(228 + 3 * i, *d)
g.i16(240, 5); g.txt(242, 24, 'A123456789'); g.txt(266, 24, '12 345678 Ä 901'); g.txt(290, 16, 'B072')
g.txt(306, 16, 'L01X00T47'); g.txt(322, 16, 'C01X00T47'); g.txt(338, 16, '123/456/78901')
g.txt(354, 1566, ''); g.zero(1920, 128)
g.done('AdrAgex.bin')

x = Rec(256)
x.i16(0, 1); x.date(2, 129, 1, 1); x.zero(5, 1); x.i16(6, 1)
for i in range(15):
    x.dbl(8 + 8 * i, (i + 1) * 10.25)
for i in range(16):
    x.dbl(128 + 8 * i, i * -0.5)
x.done('AdrHvx.bin')

r = Rec(112)
for i in range(14):
    r.dbl(8 * i, 100.004 if i == 0 else (-20.006 if i == 3 else i * 1.5))
r.done('Vrr.bin')

t = Rec(128)
for i in range(16):
    t.dbl(8 * i, i * 7.75 - 3)
t.done('Vtrg.bin')
