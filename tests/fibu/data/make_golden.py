#!/usr/bin/env python3
"""Writes the golden Fibu files of the tests, byte by byte from the record tables,
independently of the program's record codec."""
import struct

def fixed(text, n):
    b = text.encode('cp1252')[:n]
    return b + b' ' * (n - len(b))

# Month journal of client 1, March 2007: header and two entries, 64 bytes each.
head = b'JX' + struct.pack('<8h', 9900, 2, 2, 0, 0, 1, 107, 3) + b'\0' * 46
e1 = bytes([1, 107, 3, 15]) + fixed('Tankstelle Müller', 40) + struct.pack('<d6h', 119.0, 17, 58, 0, 0, 0, 0)
e2 = bytes([0, 107, 3, 31]) + fixed('>VSt19%,Tankstelle Müller', 40) + struct.pack('<d6h', 19.0, 34, 17, 0, 9, ord('K'), 12)
open('FJRN0703.001', 'wb').write(head + e1 + e2)

# Chart of client 1, 2007: header and three accounts, 48 bytes each.
head = b'JX' + struct.pack('<7h', 9900, 3, 2, 5, 0, 1, 107) + b'\0' * 32
a1 = fixed('1000-Kasse', 32) + struct.pack('<6h', 1, 0, 4, 0, 0, 0) + b'\0\0' + struct.pack('<h', 0)
a2 = fixed('1200-Bank', 32) + struct.pack('<6h', 5, 0, 7, 1, 2, 3) + b'\0\0' + struct.pack('<h', 0)
a3 = fixed('8400-Erlöse 19% USt', 32) + struct.pack('<6h', 2, 5, 3, 0, 0, 0) + b'\0\0' + struct.pack('<h', 1)
open('FKPL07.001', 'wb').write(head + a1 + a2 + a3)

# Balance file of client 1, 2007: period 3 header (record 4) with count 2, key 1 and
# key 2 of period 3 (records 18 and 32); everything between is zero.
recs = [b'\0' * 8] * 32
recs[3] = struct.pack('<h', 2) + b'\0' * 6
recs[17] = struct.pack('<d', 119.0)
recs[31] = struct.pack('<d', -119.0)
open('FSLD07.001', 'wb').write(b''.join(recs))

# Cost-centre list with five entries (a client company uses at most three).
kst = b'JX' + struct.pack('<2h', 10509, 5)
for i, (code, name) in enumerate([('VW', 'Verwaltung'), ('VK', 'Verkauf'), ('PR', 'Produktion'),
                                  ('LG', 'Lager'), ('FU', 'Fuhrpark')], 1):
    kst += fixed(code, 6) + fixed(name, 32) + struct.pack('<h', i) + b'\0' * 8
open('KSTSTL5.qvd', 'wb').write(kst)
