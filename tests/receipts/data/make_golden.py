#!/usr/bin/env python3
"""Writes the golden receipt, payment and open-item files of the tests, byte by byte
from the record tables, independently of the program's record codec."""
import struct

def fixed(text, n):
    b = text.encode('cp1252')[:n]
    return b + b' ' * (n - len(b))

def date(y, m, d):
    return bytes([y, m, d])

def rb_head(anz_satz, anz_dat, akt_pos, akt_satz, changed, group, jahr, anz_op, saldo, made):
    return (b'JX' + struct.pack('<6h', 10000, anz_satz, anz_dat, akt_pos, akt_satz, changed)
            + fixed(group, 3) + struct.pack('<h', jahr) + b'\0' * 338 + b'\0' * 12
            + struct.pack('<h', 0) + struct.pack('<h', anz_op) + struct.pack('<d', saldo) + made)

def rb_rec(nr, bel_dat, ums, prov, adr, code, name, betreff, status, netto, ust, grp, kenner,
           bezahlt, zahl_dat, zahl_kto, skonto, bel_typ, whg, whg_mdt, ust_key, kst, grp_ust):
    b = (fixed(nr, 10) + bel_dat + fixed(ums, 4) + fixed(prov, 4) + struct.pack('<h', adr)
         + fixed(code, 8) + fixed(name, 32) + fixed(betreff, 40) + struct.pack('<h', status)
         + struct.pack('<3d', netto, ust, netto + ust) + struct.pack('<16d', *grp)
         + b''.join(fixed(k, 4) for k in kenner) + struct.pack('<d', bezahlt) + zahl_dat
         + fixed(zahl_kto, 4) + struct.pack('<d', skonto)
         + struct.pack('<6h', bel_typ, whg, whg_mdt, 0, ust_key, kst) + bytes(grp_ust) + b'\0' * 12)
    assert len(b) == 384
    return b

def shares(**kw):
    v = [0.0] * 16
    for k, x in kw.items():
        v[int(k[1:])] = x
    return v

def keys(**kw):
    v = [''] * 16
    for k, x in kw.items():
        v[int(k[1:])] = x
    return v

NODATE = b'\0\0\0'

# Receipt book of customers (DBT), client 1, 2024: header and two receipts from "newdat".
r1 = rb_rec('R-1001', date(124, 3, 5), 'ERL', 'P1', 7, 'MÜLLER', 'Müller GmbH', 'Wartung März', 0,
            100.0, 19.0, shares(s0=0.0, s1=60.0, s2=40.0, s15=19.0), keys(k1='BKV', k2='HKV'),
            0.0, NODATE, '', 0.0, 10, 3, 1, 1, 2, [0, 1, 1] + [0] * 13)
r2 = rb_rec('R-1002', date(124, 3, 20), 'ERL', '', 8, 'SCHULZ', 'Schulz & Söhne', 'Ersatzteile', 0x0106,
            50.0, 9.5, shares(s0=50.0, s15=9.5), keys(k0='ERL'),
            20.0, date(124, 4, 2), 'BANK', 1.19, 10, 0, 0, 1, 0, [1] + [0] * 15)
head = rb_head(0, 2, 0, 0, 0, 'DBT', 124, 2, 178.5, date(124, 1, 15))
open('RBDBT24.001', 'wb').write(head + r1 + r2)

# Payment book of customers, client 1, 2028 (year byte 128): header and one payment.
zhead = (b'JX' + struct.pack('<6h', 10000, 0, 1, 0, 0, 0) + fixed('DBT', 3)
         + struct.pack('<h', 128) + b'\0' * 237)
z1 = (struct.pack('<h', 2) + fixed('R-1002', 10) + date(128, 1, 10) + date(128, 2, 29)
      + struct.pack('<d', -12.5) + fixed('VRRD', 4) + struct.pack('<16d', *shares(s0=-10.5, s15=-2.0))
      + struct.pack('<h', 7) + fixed('MÜLLER', 10) + struct.pack('<2h', 70, 3)
      + fixed('ZE/R# R-1002 Ersatzteile', 40) + b'\0' * 40 + struct.pack('<h', 1))
assert len(zhead) == 256 and len(z1) == 256
open('ZBDBT28.001', 'wb').write(zhead + z1)

# Open-item file of tenants (MTR), client 1, 2025: "newdat" adds to the balance only.
ohead = rb_head(0, 1, 0, 0, 0, 'MTR', 125, 0, 500.0, date(125, 1, 1))
o1 = rb_rec('M-7', date(124, 12, 1), 'MIET', '', 4, 'KRAUSE', 'Krause', 'Miete Dezember', 0,
            500.0, 0.0, shares(s1=500.0), keys(k1='MIE'), 0.0, NODATE, '', 0.0, 40, 12, 1, 0, 0,
            [0] * 16)
open('OPMTR25.001', 'wb').write(ohead + o1)
