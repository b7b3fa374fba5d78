#!/usr/bin/env python3
"""Writes fuzz/seeds/: the statements of the project and of its tests (string
literals holding SQL, the line lists of the report and lookup statements, the
fixture scripts) as seeds of the SQL targets, and a few hand-made inputs of
the others. Run by hand after statements change; the seeds are kept in git."""
import glob, hashlib, os, re, warnings

warnings.simplefilter("ignore", DeprecationWarning)  # "\\s" and the like in regular expressions of the sources

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
out = os.path.join(root, 'fuzz', 'seeds')
SQL = re.compile(r'\b(SELECT|INSERT|UPDATE|DELETE|BEGIN|WITH|SET ROLE)\b', re.I)
LIT = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def unescape(s):
    return s.encode('latin-1', 'backslashreplace').decode('unicode_escape').encode('latin-1', 'replace').decode('utf-8', 'replace') \
        if '\\' in s else s


def literals(path):
    """Adjacent literals joined (C++ concatenation); consecutive lines of
    QStringLiteral(...) joined with line breaks (statement line lists)."""
    text = open(path, encoding='utf-8', errors='replace').read()
    found = []
    block = []
    for line in text.splitlines():
        pieces = LIT.findall(line)
        if 'QStringLiteral(' in line and line.strip().startswith('QStringLiteral(') and pieces:
            block.append(unescape(''.join(pieces)))
            continue
        if block:
            found.append('\n'.join(block))
            block = []
        if pieces:
            found.append(unescape(''.join(pieces)))
    if block:
        found.append('\n'.join(block))
    return found


def write(target, data):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('utf-8')
    name = hashlib.sha1(data).hexdigest()[:16]
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


statements = set()
for pattern in ('src/**/*.cpp', 'tests/**/*.cpp', 'tests/**/*.h', 'bench/**/*.cpp'):
    for path in glob.glob(os.path.join(root, pattern), recursive=True):
        for s in literals(path):
            if SQL.search(s) and len(s) > 12 and len(s) < 8000:
                statements.add(s.strip())
for path in glob.glob(os.path.join(root, 'tests/**/*.sql'), recursive=True):
    for s in open(path, encoding='utf-8').read().split(';'):
        if SQL.search(s):
            statements.add(s.strip())
for s in sorted(statements):
    write('fuzz_translator', s)
    write('fuzz_embedded', s)
    # The optional blocks of the report and lookup statements.
    names = sorted(set(re.findall(r'/\*(\w+)\(', s)))
    if names:
        write('fuzz_blocks', b'\x01' + ','.join(names).encode() + b'\x01' + s.encode('utf-8'))
        write('fuzz_blocks', b'\x00' + ','.join(names[:1]).encode() + b'\x01' + s.encode('utf-8'))

lookup = [
    ('SELECT CODIGO, DESCRICAO FROM KRELO_PCP.CAMARA', 'DESCRICAO', 'Contém', "carn'e", 'CODIGO', 'ATIVO'),
    ('SELECT * FROM KRELO_PCP.PALLET WHERE ID_PALLET > 0 order by 1', 'ID_PALLET', '>=', '10', 'ID_PALLET', ''),
    ('select a from t', 'A', 'Iniciado por', '%_', '"A"', 'B'),
]
for i, fields in enumerate(lookup):
    write('fuzz_lookup_text', bytes([i * 37 % 256]) + '\x01'.join(fields).encode('utf-8'))
for state in (b'\x00\x01\x02\x00\x03\x001.234,5', b'\x01\x00\x04\x00\x00\x00-12,3-', b'\x00\x01\x02\xff\x16\x00,5',
              b'\x00\x01\x02\x00\x02\x0112,34,'):
    write('fuzz_numedit_keys', state)
