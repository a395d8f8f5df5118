#!/usr/bin/env python3
# Writes the payables settings-file fixtures: every file carries all nineteen fields
# with values that differ from the defaults, stamped with the version of its name, so
# a reader that reads past its version's last field shows up.
import struct

def i16(v): return struct.pack('<h', v)
def dbl(v): return struct.pack('<d', v)
def txt(s):
    b = s.encode('cp1252') if isinstance(s, str) else s
    return i16(len(b)) + b

FIELDS = [
    txt('FORM.rtf'),              # 1 FormFileName
    txt('HAUSBANK'),              # 2 AbsKenn
    i16(3),                       # 3 AbsIdx
    i16(4),                       # 4 Vorlauf
    dbl(2.5),                     # 5 ZaSktp
    i16(21),                      # 6 ZahlZiel
    i16(1),                       # 7 SammlerB
    txt('SAML.rtf'),              # 8 SamlFileName
    i16(1),                       # 9 SammlerK
    i16(1),                       # 10 ClgFlag
    txt(bytes([126, 11, 30])),    # 11 LtzZahlung
    txt('C:\\VORLAGEN\\'),        # 12 TextFilePath
    i16(0),                       # 13 TrmModus
    txt('C:\\IMPORT\\'),          # 14 ImpPfad
    i16(7),                       # 15 OfpWichtung
    txt('Bank.csv'),              # 16 ImpDatei
    txt('BNK2'),                  # 17 ImpBankCode
    i16(0),                       # 18 zvRbTextFlag
    i16(1),                       # 19 zvFbVwzOrg
]

def cfg(version, fields=FIELDS):
    return b'JX' + i16(version) + b''.join(fields)

def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)

for v in (2, 9000, 9501, 10306, 10307, 10709, 10711, 10806, 10808):
    write('vbl_v%d.cfg' % v, cfg(v))

# Ends inside field 12: one byte of its count is there.
full = cfg(10808)
cut = len(cfg(10808, FIELDS[:11])) + 1
write('vbl_early.cfg', full[:cut])
# Field 8 with a negative count.
bad = list(FIELDS); bad[7] = i16(-1) + b'SAML.rtf'
write('vbl_negcount.cfg', cfg(10808, bad))
# Field 17 with a count that runs past the end of the file.
bad = list(FIELDS); bad[16] = i16(200) + b'BNK2'
write('vbl_longcount.cfg', cfg(10808, bad))
# A stored weight of 12.
bad = list(FIELDS); bad[14] = i16(12)
write('vbl_weight12.cfg', cfg(10306, bad))
